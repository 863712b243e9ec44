#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine and passes the tests: installs what is missing, builds,
# runs every test, then builds the core and its tests again with AddressSanitizer and
# UndefinedBehaviorSanitizer (GUI off) and runs them too. SONARVO_SKIP_SANITIZERS=1 skips that.
# Last, the fuzz targets are built with clang and run once over their seeds.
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

# The fuzz targets are built with clang, ASan and UBSan and each runs once over its seeds and
# its regression inputs (fuzz/run.sh fuzzes for long). SONARVO_SKIP_FUZZ=1 skips that.
if [ "${SONARVO_SKIP_FUZZ:-0}" != "1" ]; then
  CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSONARVO_FUZZ=ON \
    -DSONARVO_BUILD_GUI=OFF
  cmake --build build-fuzz -j "$jobs" --target fuzz-targets
  ctest --test-dir build-fuzz --output-on-failure -j "$jobs" -L fuzz
fi
