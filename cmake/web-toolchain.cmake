# The browser build (the web preset): Debian's emscripten, with the libraries that
# scripts/build-web-deps.sh builds from Debian's source packages into build/web-deps/prefix.
# When they are not there yet (a fresh machine), that script runs first: it installs emscripten
# and builds them, which takes some minutes.
get_filename_component(CB_WEB_DEPS "${CMAKE_CURRENT_LIST_DIR}/../build/web-deps/prefix" ABSOLUTE)
set(cb_web_libs SDL2 SDL2_image SDL2_ttf SDL2_mixer freetype vorbisfile box2d sqlite3 pugixml)
set(cb_web_missing FALSE)
foreach(lib IN LISTS cb_web_libs)
  if(NOT EXISTS "${CB_WEB_DEPS}/lib/lib${lib}.a")
    set(cb_web_missing TRUE)
  endif()
endforeach()
find_program(CB_EMCC emcc)
if(cb_web_missing OR NOT CB_EMCC)
  message(STATUS "The browser build's libraries are missing: running scripts/build-web-deps.sh first")
  execute_process(COMMAND bash "${CMAKE_CURRENT_LIST_DIR}/../scripts/build-web-deps.sh" RESULT_VARIABLE cb_web_deps_result)
  if(NOT cb_web_deps_result EQUAL 0)
    message(FATAL_ERROR "scripts/build-web-deps.sh failed: the browser build needs its libraries (see its output above)")
  endif()
  unset(CB_EMCC CACHE)
  find_program(CB_EMCC emcc REQUIRED)
endif()
get_filename_component(cb_emscripten_root "${CB_EMCC}" REALPATH)
get_filename_component(cb_emscripten_root "${cb_emscripten_root}" DIRECTORY)
include("${cb_emscripten_root}/cmake/Modules/Platform/Emscripten.cmake")

list(PREPEND CMAKE_FIND_ROOT_PATH "${CB_WEB_DEPS}")
set(SDL2_DIR "${CB_WEB_DEPS}/lib/cmake/SDL2" CACHE PATH "The browser build's SDL2")
list(APPEND CMAKE_PREFIX_PATH "${CB_WEB_DEPS}")
# pkg-config (vorbisfile) reads the prefix's own files only.
set(ENV{PKG_CONFIG_LIBDIR} "${CB_WEB_DEPS}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
# emcc's JavaScript passes need Debian's node modules (acorn), which a node from elsewhere misses:
# at configure time here, and for every link through the launcher (cmake/web.cmake).
set(ENV{NODE_PATH} "/usr/share/nodejs")
