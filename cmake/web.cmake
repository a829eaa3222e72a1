# Settings of the browser build (EMSCRIPTEN, the web preset), read by the top-level CMakeLists.txt.
# The game becomes app/castlebright.html with its .js, .wasm and .data (the content folder, the
# baked pictures and the generated sounds and voices, at the same paths as in a native build, so
# the engine finds them where it looks). No threads: the page's one thread runs the frames
# (emscripten_set_main_loop), the store commits from the frame step, and downloads go through
# the browser's fetch.

# Each link runs with Debian's node modules on NODE_PATH (see cmake/web-toolchain.cmake).
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)
# Errors are caught as C++ exceptions (scene files, sequences, callbacks).
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
# This compiler's coroutines: the standard library's are the std::experimental ones
# (engine/core/coroutine_compat.h), which it calls deprecated; and a sequence that starts itself
# anew (a new coroutine, after its waits) is not the endless recursion it takes it for.
add_compile_options(-Wno-deprecated-experimental-coroutine -Wno-infinite-recursion)
# A sequence hands over to the one it awaits by a tail call (sequence.h), which WebAssembly has
# as its tail-call feature (every current browser runs it).
add_compile_options(-mtail-call)
add_link_options(-mtail-call)
# emcc's own old SDL headers stay off the include path: <SDL.h> is the SDL2 of the web deps.
add_compile_options(-sUSE_SDL=0)
add_link_options(-sUSE_SDL=0)

# No threads library to find: the interface target stays empty.
add_library(Threads::Threads INTERFACE IMPORTED)
# The picture library decodes PNG and JPEG with its built-in decoders here
# (scripts/build-web-deps.sh), though its package file still asks for the two libraries.
add_library(JPEG::JPEG INTERFACE IMPORTED)
add_library(PNG::PNG INTERFACE IMPORTED)
# The static builds of the SDL libraries name their targets NAME::NAME-static.
foreach(lib SDL2_image SDL2_ttf SDL2_mixer)
  find_package(${lib} REQUIRED)
  if(NOT TARGET ${lib}::${lib})
    add_library(${lib}::${lib} INTERFACE IMPORTED)
    set_target_properties(${lib}::${lib} PROPERTIES INTERFACE_LINK_LIBRARIES ${lib}::${lib}-static)
  endif()
endforeach()

# The page, its content and its hooks (web/).
function(cb_web_package target)
  set(web ${CMAKE_SOURCE_DIR}/web)
  set(generated ${CMAKE_BINARY_DIR}/generated/sounds)
  set(pictures ${CMAKE_BINARY_DIR}/pictures)
  set(dejavu /usr/share/fonts/truetype/dejavu)
  set_target_properties(${target} PROPERTIES SUFFIX ".html")
  # The clip loader's vorbisfile is a static archive here: what it needs comes with it.
  find_package(Vorbis REQUIRED)
  target_link_libraries(${target} PRIVATE Vorbis::vorbisfile Vorbis::vorbis Ogg::ogg)
  target_link_options(${target} PRIVATE
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=134217728
    -sMINIFY_HTML=0  # (this emcc cannot call its HTML minifier; the page is small anyway)
    -lidbfs.js
    "-sEXPORTED_RUNTIME_METHODS=[\"FS\"]"
    # The page's helpers that this SDL2 calls from its own JavaScript (audio, callbacks).
    -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${web}/sdl-helpers.json
    --shell-file ${web}/shell.html --pre-js ${web}/pre.js
    "SHELL:--preload-file ${CB_CONTENT_DIR}@${CB_CONTENT_DIR}"
    "SHELL:--preload-file ${pictures}@${pictures}"
    "SHELL:--preload-file ${generated}@${generated}"
    # The text's two fonts, from where the renderer reads them (Debian's fonts-dejavu-core).
    "SHELL:--preload-file ${dejavu}/DejaVuSans.ttf@${dejavu}/DejaVuSans.ttf"
    "SHELL:--preload-file ${dejavu}/DejaVuSans-Bold.ttf@${dejavu}/DejaVuSans-Bold.ttf")
  file(GLOB_RECURSE content CONFIGURE_DEPENDS ${CB_CONTENT_DIR}/*)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${web}/shell.html ${web}/pre.js ${content})
  # The packed content is made after the pictures, sounds and voices it holds.
  foreach(made cb_pictures cb_sounds cb_voices)
    if(TARGET ${made})
      add_dependencies(${target} ${made})
    endif()
  endforeach()

  # The browser test (ctest --preset web; the caller enables testing): the page in headless
  # Chromium, from the boot scene to the room selection.
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  add_test(NAME web_game_boots_to_the_room_selection_in_chromium
           COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tests/web/boot_to_room_selection.py
                   --app $<TARGET_FILE_DIR:${target}> --screenshot ${CMAKE_BINARY_DIR}/room-selection.png)
endfunction()
