#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine and runs Sonarvo: installs what is missing, builds, and
# starts the program from the build tree (the portable layout sits beside it in build/bin).
# Arguments are passed to the program.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$(nproc)"
if [ -x build/bin/sonarvo ]; then
  exec build/bin/sonarvo "$@"
fi
if [ $# -eq 0 ]; then
  build/bin/sonarvo-cli --help
  exec build/bin/sonarvo-cli --tools
fi
exec build/bin/sonarvo-cli "$@"
