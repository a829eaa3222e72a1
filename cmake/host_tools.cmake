# In a cross build the build-time tools (the sound synthesiser and the picture baker) must run on
# the machine doing the build: they are built for the host from the same sources in
# <build>/host-tools, and the build's steps call those copies.
include(ExternalProject)
set(CB_HOST_TOOLS_DIR ${CMAKE_BINARY_DIR}/host-tools)
set(CB_HOST_TOOLS_JOBS 2 CACHE STRING "Parallel jobs for building the host tools")
ExternalProject_Add(cb_host_tools
  SOURCE_DIR ${CMAKE_SOURCE_DIR}
  BINARY_DIR ${CB_HOST_TOOLS_DIR}
  CMAKE_GENERATOR ${CMAKE_GENERATOR}
  CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release -DCB_WERROR=${CB_WERROR} -DCB_BUILD_TESTS=OFF -DCB_BUILD_BENCH=OFF
  BUILD_COMMAND ${CMAKE_COMMAND} --build ${CB_HOST_TOOLS_DIR} --parallel ${CB_HOST_TOOLS_JOBS}
                --target cb_make_sounds cb_bake_pictures
  BUILD_BYPRODUCTS ${CB_HOST_TOOLS_DIR}/tools/sounds/cb_make_sounds
                   ${CB_HOST_TOOLS_DIR}/engine/render/cb_bake_pictures
  INSTALL_COMMAND ""
  BUILD_ALWAYS ON)
set(CB_MAKE_SOUNDS_COMMAND ${CB_HOST_TOOLS_DIR}/tools/sounds/cb_make_sounds)
set(CB_BAKE_PICTURES_COMMAND ${CB_HOST_TOOLS_DIR}/engine/render/cb_bake_pictures)

# Programs the tests start by path (the game itself) cannot be exec'd directly: a small
# launcher runs them under the emulator.
string(REPLACE ";" " " cb_emulator "${CMAKE_CROSSCOMPILING_EMULATOR}")
file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/castlebright-run
     CONTENT "#!/bin/sh\nexec ${cb_emulator} \"$<TARGET_FILE:castlebright>\" \"$@\"\n"
     FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CB_APP_COMMAND ${CMAKE_BINARY_DIR}/castlebright-run)
