#!/usr/bin/env bash
# One 2-hour WMA file converted by sonarvo-cli with -JOBS=1, 2 and 4 against one plain ffmpeg
# command of the same settings (the command the shell script of the run holds), to MP3 CBR 192
# and to FLAC. A long file is split over the idle jobs (MP3 on its frame grid, FLAC exactly).
# Prints wall time, the ratio to the plain command, the peak memory (GNU time's largest RSS of
# sonarvo-cli and its children; from /proc sonarvo-cli's own and the largest ffmpeg child's),
# the processor time of all processes, and the load average and the busiest other process before
# each run: the machine may be shared (a process of another session takes its processor's share
# whatever its nice value), and on a loaded one the processor time says more than the wall time.
# Usage: bench/split_bench.sh [BUILD_DIR] [MINUTES] ["MP3 FLAC"]
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
minutes=${2:-120}
formats=${3:-MP3 FLAC}
repo=$(cd "$(dirname "$0")/.." && pwd)
cli="$build/bin/sonarvo-cli"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/out"

seconds=$((minutes * 60))
# Music-like content: a slow sweep, a tone and noise, so that neither encoder has it easy.
ffmpeg -hide_banner -loglevel error -f lavfi -i "aevalsrc=exprs='0.3*sin(2*PI*(200+100*sin(t/7))*t)|0.3*sin(2*PI*440*t)':s=44100:d=$seconds" \
  -f lavfi -i "anoisesrc=d=$seconds:r=44100:a=0.05" \
  -filter_complex "[1]pan=stereo|c0=c0|c1=c0[n];[0][n]amix=inputs=2:normalize=0" -c:a wmav2 -b:a 128k "$work/long.wma"
echo "input: $(du -h "$work/long.wma" | cut -f1) WMA, $minutes minutes; $(nproc) processors"

now() { date +%s.%N; }
load_line() {
  echo "   load before: $(cut -d' ' -f1-3 /proc/loadavg); busiest: $(ps -eo pcpu=,ni=,comm= --sort=-pcpu | head -1 | xargs)"
}
# Runs "$@", prints its wall time in seconds; the peak RSS (KiB) of the process itself goes to
# $work/rss, the processor time of it and its children (user + system, s) to $work/cpu.
timed() {
  local t0 t1
  t0=$(now)
  /usr/bin/time -f "%M %U %S" -o "$work/time" "$@" >/dev/null 2>&1
  t1=$(now)
  cut -d' ' -f1 "$work/time" >"$work/rss"
  awk '{print $2 + $3}' "$work/time" >"$work/cpu"
  echo "$t1 - $t0" | bc
}

for format in $formats; do
  if [ "$format" = MP3 ]; then
    sw=(-PROFILE="$repo/data/profiles/MP3_192_CBR.ini")
    ext=mp3
  else
    sw=(-FORMAT=FLAC)
    ext=flac
  fi
  # The plain command: the one the run's shell script holds for this file.
  "$cli" "${sw[@]}" -OVERWRITE=1 -OUTDIR="$work/out" --save-script="$work/run.sh" "$work/long.wma" >/dev/null
  cmd=$(grep '^"$ffmpeg"' "$work/run.sh" | sed "s|^\"\$ffmpeg\"|ffmpeg|")
  echo "== $format: $cmd"
  load_line
  single=$(timed sh -c "$cmd </dev/null")
  single_rss=$(cat "$work/rss")
  rm -f "$work/out"/*
  single_cpu=$(cat "$work/cpu")
  printf '   single ffmpeg    %7.2f s                 peak RSS %6d KiB                       cpu %7.2f s\n' \
    "$single" "$single_rss" "$single_cpu"
  for jobs in 1 2 4; do
    load_line
    # The largest ffmpeg child and sonarvo-cli itself (its join), sampled while the run goes on.
    ( peak=0; own=0; while sleep 0.2; do
        for p in $(pgrep -x ffmpeg || true); do
          r=$(awk '/VmHWM/ {print $2}' "/proc/$p/status" 2>/dev/null || echo 0)
          [ "${r:-0}" -gt "$peak" ] && peak=$r
        done
        for p in $(pgrep -x sonarvo-cli || true); do
          r=$(awk '/VmHWM/ {print $2}' "/proc/$p/status" 2>/dev/null || echo 0)
          [ "${r:-0}" -gt "$own" ] && own=$r
        done
        echo "$peak" >"$work/child_rss"
        echo "$own" >"$work/own_rss"
      done ) &
    sampler=$!
    t=$(timed "$cli" "${sw[@]}" -JOBS="$jobs" -OVERWRITE=1 -OUTDIR="$work/out" "$work/long.wma")
    kill "$sampler" 2>/dev/null || true
    wait "$sampler" 2>/dev/null || true
    printf '   sonarvo -JOBS=%d  %7.2f s  ratio %.3f   peak RSS %6d KiB, cli itself %6s KiB, ffmpeg child %6s KiB  cpu %7.2f s (%.2fx)\n' \
      "$jobs" "$t" "$(echo "$t / $single" | bc -l)" "$(cat "$work/rss")" "$(cat "$work/own_rss" 2>/dev/null || echo ?)" \
      "$(cat "$work/child_rss" 2>/dev/null || echo ?)" \
      "$(cat "$work/cpu")" "$(echo "$(cat "$work/cpu") / $single_cpu" | bc -l)"
    ls "$work/out"/*."$ext" >/dev/null
    rm -f "$work/out"/*
  done
done
