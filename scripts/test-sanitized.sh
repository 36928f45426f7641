#!/usr/bin/env bash
# Installs what is missing, builds everything with AddressSanitizer and UndefinedBehaviorSanitizer in a
# build folder of its own (build-asan) and runs every test there. Any report ends the process that made
# it, and so fails its test. Arguments go to ctest (e.g. -R cli_tests).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPICTAVO_SANITIZE=ON
cmake --build build-asan --parallel
cd build-asan && ctest --output-on-failure --parallel "$(nproc)" "$@"
