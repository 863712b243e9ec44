#!/usr/bin/env bash
# sonarvo-cli -JOBS=1 against a shell script of the same FFmpeg commands, for each output format
# at its default settings: ten 3-minute WMA files, three rounds after a warm-up, alternating
# which of the two goes first. The script is the one sonarvo-cli itself writes (--save-script),
# so both run exactly the same ffmpeg command lines, one after another.
#   bench/formats_bench.sh [BUILD_DIR] [FORMAT...]      (default formats: AAC OPUS VORBIS FLAC)
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
shift || true
formats=("$@")
[ ${#formats[@]} -gt 0 ] || formats=(AAC OPUS VORBIS FLAC)
cli="$build/bin/sonarvo-cli"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/in"
# Noise, so that every encoder has real work to do.
ffmpeg -hide_banner -loglevel error -f lavfi -i "anoisesrc=color=pink:duration=180:sample_rate=44100" -ac 2 \
  -c:a wmav2 -b:a 128k -metadata artist=Bench -metadata title=Bench "$work/seed.wma"
for i in $(seq -w 1 10); do cp "$work/seed.wma" "$work/in/song $i.wma"; done

now() { date +%s.%N; }
echo "load at start: $(cut -d' ' -f1-3 /proc/loadavg)"
for fmt in "${formats[@]}"; do
  out_cli="$work/out_cli_$fmt" out_loop="$work/out_loop_$fmt"
  mkdir -p "$out_cli" "$out_loop"
  # The same commands as a plain script: its output folder is the loop's.
  "$cli" -PROFILE=Default -FORMAT="$fmt" -JOBS=1 -OVERWRITE=1 -OUTDIR="$out_loop" \
    --save-script="$work/loop_$fmt.sh" "$work"/in/*.wma 2>/dev/null
  cli_run() {
    "$cli" -PROFILE=Default -FORMAT="$fmt" -JOBS=1 -OVERWRITE=1 -OUTDIR="$out_cli" "$work"/in/*.wma >/dev/null
  }
  loop_run() { sh "$work/loop_$fmt.sh" </dev/null >/dev/null 2>&1; }
  cli_run; loop_run  # warm the page cache and the libraries for both
  cli_total=0; loop_total=0
  for round in 1 2 3; do
    if [ $((round % 2)) -eq 1 ]; then
      t0=$(now); cli_run; t1=$(now); loop_run; t2=$(now)
      c=$(echo "$t1 - $t0" | bc); l=$(echo "$t2 - $t1" | bc)
    else
      t0=$(now); loop_run; t1=$(now); cli_run; t2=$(now)
      l=$(echo "$t1 - $t0" | bc); c=$(echo "$t2 - $t1" | bc)
    fi
    cli_total=$(echo "$cli_total + $c" | bc); loop_total=$(echo "$loop_total + $l" | bc)
  done
  printf '%-7s sonarvo-cli %7.2f s, script %7.2f s, ratio %.3f\n' "$fmt" "$cli_total" "$loop_total" \
    "$(echo "$cli_total / $loop_total" | bc -l)"
done
echo "load at end: $(cut -d' ' -f1-3 /proc/loadavg)"
