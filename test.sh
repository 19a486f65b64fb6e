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
