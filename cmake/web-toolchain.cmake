# The browser build (the web preset): Debian's emscripten, with the libraries that
# scripts/build-web-deps.sh builds from Debian's source packages into build/web-deps/prefix.
find_program(CB_EMCC emcc)
if(NOT CB_EMCC)
  message(FATAL_ERROR "emcc not found: run scripts/build-web-deps.sh (it installs emscripten and builds the libraries)")
endif()
get_filename_component(cb_emscripten_root "${CB_EMCC}" REALPATH)
get_filename_component(cb_emscripten_root "${cb_emscripten_root}" DIRECTORY)
include("${cb_emscripten_root}/cmake/Modules/Platform/Emscripten.cmake")

get_filename_component(CB_WEB_DEPS "${CMAKE_CURRENT_LIST_DIR}/../build/web-deps/prefix" ABSOLUTE)
foreach(lib SDL2 SDL2_image SDL2_ttf SDL2_mixer freetype vorbisfile box2d sqlite3 pugixml)
  if(NOT EXISTS "${CB_WEB_DEPS}/lib/lib${lib}.a")
    message(FATAL_ERROR "the browser build's libraries are missing (no lib${lib}.a in ${CB_WEB_DEPS}/lib): run scripts/build-web-deps.sh")
  endif()
endforeach()
# Ahead of emcc's own sysroot, whose SDL2 package file would fetch a build of its own.
list(PREPEND CMAKE_FIND_ROOT_PATH "${CB_WEB_DEPS}")
set(SDL2_DIR "${CB_WEB_DEPS}/lib/cmake/SDL2" CACHE PATH "The browser build's SDL2")
list(APPEND CMAKE_PREFIX_PATH "${CB_WEB_DEPS}")
# pkg-config (vorbisfile) reads the prefix's own files only.
set(ENV{PKG_CONFIG_LIBDIR} "${CB_WEB_DEPS}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
# emcc's JavaScript passes need Debian's node modules (acorn), which a node from elsewhere misses:
# at configure time here, and for every link through the launcher (cmake/web.cmake).
set(ENV{NODE_PATH} "/usr/share/nodejs")
