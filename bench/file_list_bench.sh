#!/usr/bin/env bash
# The file list's figures. Usage: bench/file_list_bench.sh [BUILD_DIR]
#  1. Adding 1,000 WMA files (quick analysis) one by one against one `mediainfo` run over the
#     same files, and the memory of a 10,000-row list (bench_file_list).
#  2. "Add folder..." of 1,000 WMA files in the shown window against the core's Add folder alone
#     (the window must reach 90 % of the core's speed), and the paint time per screen while
#     paging through 10,000 rows (bench_file_list_gui; Qt's offscreen platform, or the display
#     in $DISPLAY when SONARVO_BENCH_DISPLAY=1).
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

if cmake --build "$build" --target bench_file_list_gui >/dev/null 2>&1; then
  [ "${SONARVO_BENCH_DISPLAY:-0}" = "1" ] || export QT_QPA_PLATFORM=offscreen
  hyperfine --warmup 1 --runs 5 \
    "$build/bin/bench_file_list_gui core $work/files" \
    "$build/bin/bench_file_list_gui window $work/files"
  "$build/bin/bench_file_list_gui" core "$work/files"
  "$build/bin/bench_file_list_gui" window "$work/files"
  "$build/bin/bench_file_list_gui" scroll 10000
fi
