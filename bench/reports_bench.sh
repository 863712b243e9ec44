#!/usr/bin/env bash
# Times the information reports end to end with hyperfine: the tools report, the file report of
# small generated media, and the file report of a WAV just under the 300 MiB CRC limit (the
# slowest case: the whole file is read for its checksum).
# Usage: bench/reports_bench.sh BUILD_DIR   (after the tests have generated BUILD_DIR/media)
set -euo pipefail
build=${1:?usage: reports_bench.sh BUILD_DIR}
cli="$build/bin/sonarvo-cli"
media="$build/media"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# 1638 s of 48 kHz stereo 16-bit PCM: 314 496 044 bytes, just below 314 572 800.
ffmpeg -hide_banner -loglevel error -nostdin -y -f lavfi -i "anullsrc=r=48000:cl=stereo" -t 1638 \
  -c:a pcm_s16le "$tmp/big.wav"
hyperfine --warmup 2 --runs 10 --export-markdown "$tmp/results.md" \
  -n tools-info "$cli --tools-info" \
  -n info-tagged.wma "$cli --info $media/tagged.wma" \
  -n info-three.mka "$cli --info $media/three.mka" \
  -n info-300MiB.wav "$cli --info $tmp/big.wav"
cat "$tmp/results.md"
