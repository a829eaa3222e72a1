# Cross build for 64-bit ARM Linux with Debian's aarch64 cross compiler and the arm64 builds of
# the libraries (scripts/install-arm64-deps.sh installs both). Programs built here run on this
# machine through qemu's user-mode emulation: CTest and the test discovery put the emulator in
# front of every test program. Tools the build itself runs are built for the host beside this
# build (cmake/host_tools.cmake).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

# The programs load the arm64 C library of the multiarch packages (/lib/aarch64-linux-gnu, the
# same release as the host's), with its own loader: the cross toolchain's copy in
# /usr/aarch64-linux-gnu is an older build, and its loader with the newer library hangs the
# first thread a program starts. So the emulator looks up files from the root.
find_program(CB_QEMU_AARCH64 qemu-aarch64 REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR "${CB_QEMU_AARCH64};-L;/")

# Libraries and headers come from the arm64 packages only; programs (espeak-ng, python3) from the host.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(PKG_CONFIG_EXECUTABLE aarch64-linux-gnu-pkg-config CACHE FILEPATH "pkg-config for arm64 libraries")
