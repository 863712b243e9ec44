#!/usr/bin/env bash
# The file information window on small generated media and on a WAV just under the 300 MiB CRC
# limit: the time to show each and to build its report, and the longest stall of the window
# meanwhile (the analysis runs its tools while the window keeps answering; the checksums are
# read on a thread of their own).
# Usage: bench/file_info_window_bench.sh BUILD_DIR   (after the tests have generated BUILD_DIR/media)
set -euo pipefail
build=${1:?usage: file_info_window_bench.sh BUILD_DIR}
cmake --build "$build" --target bench_file_info_window >/dev/null
bench="$build/bin/bench_file_info_window"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# 1638 s of 48 kHz stereo 16-bit PCM: 314 496 044 bytes, just below 314 572 800.
ffmpeg -hide_banner -loglevel error -nostdin -y -f lavfi -i "anullsrc=r=48000:cl=stereo" -t 1638 \
  -c:a pcm_s16le "$tmp/big.wav"
echo "load: $(uptime)"
for f in "$build/media/tagged.wma" "$build/media/three.mkv" "$tmp/big.wav"; do
  echo "== $(basename "$f")"
  for run in 1 2 3; do QT_QPA_PLATFORM=offscreen "$bench" "$f"; done
done
