#!/usr/bin/env bash
# Builds the libraries the browser build links, with Debian's emscripten, from Debian's own source
# packages (fetched by apt-get source through a private apt setup in the build folder, so the
# machine's package lists are left alone). Installs them under build/web-deps/prefix, where the
# web preset looks. Usage: scripts/build-web-deps.sh [jobs]
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD/build/web-deps
prefix=$root/prefix
jobs=${1:-4}
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

# (and chromium, the browser that tests/web plays the page in)
if ! command -v emcc >/dev/null || ! command -v dpkg-source >/dev/null || ! command -v tclsh >/dev/null ||
   ! command -v chromium >/dev/null; then
  $SUDO apt-get update -qq
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
    emscripten dpkg-dev tcl gcc make ninja-build cmake nlohmann-json3-dev chromium >/dev/null
fi

# Source entries made from the machine's own binary entries.
mkdir -p "$root/apt/parts" "$root/apt/lists/partial" "$root/apt/cache" "$root/src" "$root/build" "$prefix"
rm -f "$root/apt/parts/"*
for f in /etc/apt/sources.list.d/*.sources; do
  [ -e "$f" ] || continue
  grep -q '^Types:.*\bdeb\b' "$f" || continue
  sed 's/^Types:.*/Types: deb-src/' "$f" >"$root/apt/parts/$(basename "$f")"
done
: >"$root/apt/sources.list"
if [ -f /etc/apt/sources.list ]; then
  sed -n 's/^deb \(.*\)/deb-src \1/p' /etc/apt/sources.list >"$root/apt/sources.list"
fi
apt_opts=(-o "Dir::Etc::SourceList=$root/apt/sources.list" -o "Dir::Etc::SourceParts=$root/apt/parts"
          -o "Dir::State::Lists=$root/apt/lists" -o "Dir::Cache=$root/apt/cache")
# As root the files land in a folder the download user cannot write: fetch as root.
if [ "$(id -u)" -eq 0 ]; then apt_opts+=(-o "APT::Sandbox::User=root"); fi
packages=(libsdl2 libsdl2-image libsdl2-ttf libsdl2-mixer freetype libogg libvorbis box2d sqlite3 pugixml)
need_fetch=0
for p in "${packages[@]}"; do ls -d "$root/src/$p"-[0-9]* >/dev/null 2>&1 || need_fetch=1; done
if [ $need_fetch = 1 ]; then
  apt-get "${apt_opts[@]}" update -qq
  (cd "$root/src" && for p in "${packages[@]}"; do
     ls -d "$p"-[0-9]* >/dev/null 2>&1 || apt-get "${apt_opts[@]}" source -qq "$p" >/dev/null
   done)
fi
# emcc's JavaScript passes need Debian's node modules (acorn), which a node from elsewhere misses.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

src() { ls -d "$root/src/$1"-[0-9]* | head -n 1; }

# No threads: the game's browser build runs on the page's one thread (threads would need the page
# served cross-origin isolated). SQLite keeps a rollback journal there (no shared-memory WAL index).
# USE_SDL=0: emcc's own old SDL headers stay off the include path, so <SDL.h> is this SDL2's.
flags="-O2 -sUSE_SDL=0"
sqlite_flags="-DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_WAL"
export CFLAGS="$flags" CXXFLAGS="$flags"
# Libraries built with other flags (an older version of this script) are built again.
if [ "$(cat "$root/build/flags" 2>/dev/null)" != "$flags $sqlite_flags" ]; then
  rm -f "$root/build/"*.done
  echo "$flags $sqlite_flags" >"$root/build/flags"
fi
cm() {  # cm NAME SOURCE [cmake args...]: configure, build and install one CMake project
  local name=$1 source=$2; shift 2
  [ -f "$root/build/$name.done" ] && return 0
  echo "web deps: $name"
  rm -rf "$root/build/$name"  # a fresh configure, so the flags above are the ones used
  emcmake cmake -S "$source" -B "$root/build/$name" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
    -DBUILD_SHARED_LIBS=OFF "$@" >"$root/build/$name.log" 2>&1 ||
    { echo "web deps: configuring $name failed, see $root/build/$name.log" >&2; return 1; }
  cmake --build "$root/build/$name" -j "$jobs" >>"$root/build/$name.log" 2>&1 &&
    cmake --install "$root/build/$name" >>"$root/build/$name.log" 2>&1 ||
    { echo "web deps: building $name failed, see $root/build/$name.log" >&2; return 1; }
  touch "$root/build/$name.done"
}

cm sdl2 "$(src libsdl2)" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF
cm freetype "$(src freetype)" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
  -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
cm sdl2_image "$(src libsdl2-image)" -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_VENDORED=OFF \
  -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF \
  -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF
cm sdl2_ttf "$(src libsdl2-ttf)" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF
cm sdl2_mixer "$(src libsdl2-mixer)" -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_DEPS_SHARED=OFF \
  -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3=OFF \
  -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_SAMPLES=OFF
# The engine's own clip loader reads Ogg Vorbis through vorbisfile.
# (libogg's type-size checks read the size out of the built program, which a wasm build does not
# hold in a form they read: the sizes are given.)
sizes=()
for t in INT16:2 UINT16:2 U_INT16:2 INT32:4 UINT32:4 U_INT32:4 INT64:8 UINT64:8 U_INT64:8 SHORT:2 INT:4 LONG:4 LONG_LONG:8; do
  sizes+=("-DHAVE_${t%%:*}_SIZE=TRUE" "-D${t%%:*}_SIZE=${t##*:}")
done
cm ogg "$(src libogg)" -DINSTALL_DOCS=OFF -DBUILD_TESTING=OFF "${sizes[@]}"
cm vorbis "$(src libvorbis)" -DBUILD_TESTING=OFF
cm box2d "$(src box2d)" -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF -DBOX2D_BUILD_DOCS=OFF
cm pugixml "$(src pugixml)" -DPUGIXML_BUILD_TESTS=OFF

# SQLite's source tree makes its single-file form with a host tool (tclsh), then emcc compiles it.
if [ ! -f "$root/build/sqlite3.done" ]; then
  echo "web deps: sqlite3"
  mkdir -p "$root/build/sqlite3"
  (cd "$root/build/sqlite3" && CFLAGS= "$(src sqlite3)/configure" >configure.log 2>&1 &&
     make sqlite3.c >make.log 2>&1 &&
     emcc $flags $sqlite_flags -c sqlite3.c -o sqlite3.o &&
     emar rcs libsqlite3.a sqlite3.o) ||
    { echo "web deps: building sqlite3 failed, see $root/build/sqlite3" >&2; exit 1; }
  mkdir -p "$prefix/include" "$prefix/lib"
  cp "$root/build/sqlite3/sqlite3.h" "$root/build/sqlite3/libsqlite3.a" "$prefix/include/" 2>/dev/null || true
  mv -f "$prefix/include/libsqlite3.a" "$prefix/lib/"
  touch "$root/build/sqlite3.done"
fi

# nlohmann-json is headers only: the Debian package's files serve as they are.
mkdir -p "$prefix/include" "$prefix/share/cmake"
cp -r /usr/include/nlohmann "$prefix/include/"
cp -r /usr/share/cmake/nlohmann_json "$prefix/share/cmake/"
echo "web deps: done, in $prefix"
