#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: once in a
# normal build (core, window and command line) and once with the core under
# AddressSanitizer and UndefinedBehaviorSanitizer, and once under ThreadSanitizer.
# Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")"

./scripts/install-deps.sh

jobs=$(nproc)

# Every option the tests rely on is set here, whatever an earlier configure
# (./run.sh, an install build) left in the cache; a build without tests would
# otherwise run none, or stale ones, and pass.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVANE_WERROR=ON -DORVANE_SANITIZE=OFF \
  -DORVANE_BUILD_TESTS=ON -DORVANE_BUILD_UI=ON -DORVANE_BUILD_CLI=ON
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure --no-tests=error -j "$jobs"

cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DORVANE_WERROR=ON -DORVANE_SANITIZE=ON \
  -DORVANE_BUILD_TESTS=ON -DORVANE_BUILD_UI=OFF -DORVANE_BUILD_CLI=ON
cmake --build build-sanitize -j "$jobs"
ctest --test-dir build-sanitize --output-on-failure --no-tests=error -j "$jobs"

# The core's tests again under ThreadSanitizer, for the threads that read ahead
# of the folder operations.
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DORVANE_WERROR=ON -DORVANE_SANITIZE=OFF -DORVANE_TSAN=ON \
  -DORVANE_BUILD_TESTS=ON -DORVANE_BUILD_UI=OFF -DORVANE_BUILD_CLI=OFF
cmake --build build-tsan -j "$jobs" --target orvane_core_tests orvane_rewrite_tests
ctest --test-dir build-tsan --output-on-failure --no-tests=error -j "$jobs"

# The Windows build of the core and orvane-cli (MinGW-w64, the dependencies
# cross-built once into build-windows/deps), its tests under Wine, and
# orvane-cli.exe against the Linux orvane-cli on one folder of MP3 files.
./scripts/build-windows-deps.sh build-windows/deps
cmake -S . -B build-windows -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-mingw64.cmake \
  -DORVANE_WINDOWS_DEPS="$PWD/build-windows/deps" -DCMAKE_BUILD_TYPE=Release -DORVANE_WERROR=ON \
  -DORVANE_SANITIZE=OFF -DORVANE_TSAN=OFF -DORVANE_BUILD_TESTS=ON -DORVANE_BUILD_UI=OFF -DORVANE_BUILD_CLI=ON
cmake --build build-windows -j "$jobs"
# Wine spells Windows names in the Unix locale's encoding: a UTF-8 one, or
# names outside ASCII cannot be made at all (Wine 10, Debian 13).
export LC_ALL=C.UTF-8
ctest --test-dir build-windows --output-on-failure --no-tests=error
WINEPREFIX="$PWD/build-windows/wine" tests/windows/compare-with-linux.sh build/cli/orvane-cli \
  build-windows/cli/orvane-cli.exe "$(command -v wine64 || echo /usr/lib/wine/wine64)" tests/fixtures/id3v2
cmake --build build-windows --target package
