#!/usr/bin/env bash
# Adding 1,000 WMA files (quick analysis) against one `mediainfo` run over the same files,
# and the memory of a 10,000-row list. Usage: bench/file_list_bench.sh [BUILD_DIR]
set -euo pipefail
build=${1:-build}
cmake --build "$build" --target bench_file_list >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
ffmpeg -hide_banner -loglevel error -f lavfi -i "sine=frequency=440:duration=3" -c:a wmav2 -b:a 128k \
  -metadata artist=Bench -metadata title=Song "$work/seed.wma"
mkdir "$work/files"
for i in $(seq -w 1 1000); do cp "$work/seed.wma" "$work/files/song $i.wma"; done
hyperfine --warmup 1 --runs 5 \
  "$build/bin/bench_file_list add $work/files" \
  "mediainfo $work/files > /dev/null"
"$build/bin/bench_file_list" add "$work/files"
"$build/bin/bench_file_list" rows 10000
