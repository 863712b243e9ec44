#!/usr/bin/env bash
# Adding a very large folder in the window. Usage: bench/large_list_bench.sh [BUILD_DIR] [FILES]
# FILES (default 100000) empty .wma files in one folder go through "Add folder..." of the shown
# main window (Qt's offscreen platform), once without analysis and once with the quick one.
# Printed per run: the rows added, the wall and CPU time, the process's peak memory and the
# longest gap between two ticks of a 5 ms timer in the window's event loop (the window must
# never go 200 ms without its events), with where the gaps over 100 ms fell.
set -euo pipefail
build=${1:-build}
files=${2:-100000}
cmake --build "$build" --target bench_file_list_gui >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/files"
# An empty file is accepted: the list takes any regular file with an accepted extension.
seq -f "$work/files/song %06g.wma" 1 "$files" | xargs -d '\n' touch
export QT_QPA_PLATFORM=offscreen
for analysis in none quick; do
  echo "== $files files, analysis: $analysis"
  "$build/bin/bench_file_list_gui" gaps "$work/files" "$analysis"
done
