#!/usr/bin/env bash
# Installs the Debian 12 packages the build, the tests and the benchmarks need.
set -euo pipefail
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
$SUDO apt-get update -qq
$SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
  build-essential cmake ninja-build pkg-config git \
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libvorbis-dev \
  libbox2d-dev libsqlite3-dev nlohmann-json3-dev libcurl4-openssl-dev libpugixml-dev \
  libgtest-dev libgmock-dev libbenchmark-dev \
  fonts-dejavu-core espeak-ng openssl ca-certificates python3 \
  clang libclang-rt-14-dev >/dev/null
