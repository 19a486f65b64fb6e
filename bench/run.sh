#!/usr/bin/env bash
# Builds the benchmark and orvane-cli for speed and runs both: the batch
# operations against their system-call floor on 20,000 files, the listing of
# 100,000 files, and orvane-cli as a whole process. Extra arguments go to the
# benchmark (e.g. --runs 3).
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-deps.sh
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DORVANE_BUILD_UI=OFF -DORVANE_BUILD_TESTS=OFF >/dev/null
cmake --build build-release -j "$(nproc)" --target orvane-bench orvane-cli
exec ./build-release/bench/orvane-bench --cli ./build-release/cli/orvane-cli "$@"
