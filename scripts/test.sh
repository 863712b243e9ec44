#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine and passes the tests: installs what is missing, builds,
# runs every test, then builds the core and its tests again with AddressSanitizer and
# UndefinedBehaviorSanitizer (GUI off) and runs them too. SONARVO_SKIP_SANITIZERS=1 skips that.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs=$(nproc)

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"

if [ "${SONARVO_SKIP_SANITIZERS:-0}" != "1" ]; then
  cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DSONARVO_SANITIZE=ON -DSONARVO_BUILD_GUI=OFF
  cmake --build build-asan -j "$jobs"
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir build-asan --output-on-failure -j "$jobs"
fi
