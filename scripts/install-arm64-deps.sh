#!/usr/bin/env bash
# Installs what the arm64 preset needs on a Debian 12 x86-64 machine: the aarch64 cross compiler,
# qemu's user-mode emulator to run the programs it builds, and the arm64 builds of the libraries
# scripts/install-deps.sh installs for the host.
set -euo pipefail
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
if ! dpkg --print-foreign-architectures | grep -qx arm64; then
  $SUDO dpkg --add-architecture arm64
fi
$SUDO apt-get update -qq
# The JACK 2 headers are the variant that both architectures can hold at once, should anything
# pull them in.
$SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
  g++-aarch64-linux-gnu qemu-user libjack-jackd2-dev libjack-jackd2-dev:arm64 \
  libsdl2-dev:arm64 libsdl2-image-dev:arm64 libsdl2-ttf-dev:arm64 \
  libbox2d-dev:arm64 libsqlite3-dev:arm64 libcurl4-openssl-dev:arm64 libpugixml-dev:arm64 \
  libvorbis-dev:arm64 libgtest-dev:arm64 libgmock-dev:arm64 libbenchmark-dev:arm64 >/dev/null
