#!/usr/bin/env bash
# Shards: FILES short WMA files (0.5 s each, 10,000 by default) in a folder tree, converted to
# MP3 by one sonarvo-cli run of the whole tree and by four runs --shard=1/4 .. 4/4 one after
# another into one output folder (the goal: the four together within 1.05x of the one run).
# Every part lists every file but reads only its own, so the cost of making the list (the scan,
# no analysis and no conversion: a part with no files) is shown on its own.
# Then sonarvo-cli's peak memory (RSS) for runs of 10, 1,000 and FILES jobs: it should stay flat.
# Usage: bench/shard_bench.sh [BUILD_DIR] [FILES] [JOBS] [ROUNDS]
#   JOBS is -JOBS= (0: one per processor); ROUNDS repeats the timing, alternating the order.
#   A quick look: bench/shard_bench.sh build 1000 2
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
files=${2:-10000}
jobs=${3:-0}
rounds=${4:-1}
parts=4
repo=$(cd "$(dirname "$0")/.." && pwd)
cli="$build/bin/sonarvo-cli"
[ "$files" -ge 10 ] || { echo "FILES must be at least 10" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The tree: a/ holds the first 10 files, b/ the rest of the first 1,000, c/ the others (names
# sort in list order), so that 10, 1,000 and FILES jobs are one, two and three folders.
ffmpeg -hide_banner -loglevel error -nostdin -f lavfi -i "sine=frequency=440:duration=0.5" -ac 2 -c:a wmav2 \
  -b:a 64k -metadata artist=Bench "$work/seed.wma"
mkdir -p "$work/in/a" "$work/in/b" "$work/in/c"
for i in $(seq 1 "$files"); do
  if [ "$i" -le 10 ]; then d=a; elif [ "$i" -le 1000 ]; then d=b; else d=c; fi
  printf '%s/in/%s/s%05d.wma\n' "$work" "$d" "$i"
done >"$work/names"
# One tee writes the seed into a whole batch of names: no process per file.
xargs -a "$work/names" -d '\n' sh -c 'tee "$@" <"$0" >/dev/null' "$work/seed.wma"
echo "$files inputs of $(stat -c %s "$work/seed.wma") bytes; -JOBS=$jobs; $(nproc) processors"

common=(-PROFILE="$repo/data/profiles/MP3_192_CBR.ini" -JOBS="$jobs" -OVERWRITE=SKIP -KEEPTREE)
# timed NAME ARGS...: one sonarvo-cli run; prints "seconds user system peak-KiB" into $work/NAME.
timed() {
  local name=$1
  shift
  /usr/bin/time -o "$work/$name" -f "%e %U %S %M" "$cli" "${common[@]}" "$@" >/dev/null 2>"$work/$name.err" || {
    echo "$name failed:" >&2
    tail -5 "$work/$name.err" >&2
    exit 1
  }
}
field() { cut -d' ' -f"$2" "$work/$1"; }
cpu() { echo "$(field "$1" 2) + $(field "$1" 3)" | bc; }  # user + system, FFmpeg's included

timed warmup -OUTDIR="$work/out_warm" "$work/in/a"  # the libraries and the seed in the cache
timed listonly --shard=$((files + 1))/$((files + 1)) -OUTDIR="$work/out_none" "$work/in"
# The same with FileAnalysis=None (a portable copy with its own Sonarvo.ini): no analysis when
# adding, so no chapter rows either; each job is still analysed when it runs.
mkdir -p "$work/plain"
cp -r "$build/bin/sonarvo-cli" "$build/bin/data" "$build/bin/lang" "$build/bin/profiles" "$work/plain/"
printf '[MAIN]\r\nFileAnalysis=None\r\n' >"$work/plain/Sonarvo.ini"
/usr/bin/time -o "$work/listplain" -f "%e %U %S %M" "$work/plain/sonarvo-cli" --shard=$((files + 1))/$((files + 1)) \
  "$work/in" >/dev/null 2>&1
echo "making the list of $files files (a part with no files): $(field listonly 1) s," \
  "peak RSS $(field listonly 4) KiB; with FileAnalysis=None $(field listplain 1) s"

whole_total=0
parts_total=0
whole_cpu_total=0
parts_cpu_total=0
for round in $(seq 1 "$rounds"); do
  rm -rf "$work/out_whole" "$work/out_parts"
  order=(whole parts)
  [ $((round % 2)) -eq 0 ] && order=(parts whole)
  for what in "${order[@]}"; do
    if [ "$what" = whole ]; then
      timed whole -OUTDIR="$work/out_whole" "$work/in"
      whole_s=$(field whole 1)
      whole_cpu=$(cpu whole)
    else
      parts_s=0
      parts_cpu=0
      line=""
      for k in $(seq 1 $parts); do
        timed "part$k" --shard="$k/$parts" --report="$work/report$k.tsv" -OUTDIR="$work/out_parts" "$work/in"
        parts_s=$(echo "$parts_s + $(field "part$k" 1)" | bc)
        parts_cpu=$(echo "$parts_cpu + $(cpu "part$k")" | bc)
        line+=" $k/$parts $(field "part$k" 1) s ($(field "part$k" 4) KiB)"
      done
    fi
  done
  ratio=$(echo "scale=3; $parts_s / $whole_s" | bc)
  echo "round $round: whole $whole_s s ($(field whole 4) KiB); parts$line; sum $parts_s s; ratio $ratio;" \
    "CPU whole $whole_cpu s, parts $parts_cpu s"
  whole_total=$(echo "$whole_total + $whole_s" | bc)
  parts_total=$(echo "$parts_total + $parts_s" | bc)
  whole_cpu_total=$(echo "$whole_cpu_total + $whole_cpu" | bc)
  parts_cpu_total=$(echo "$parts_cpu_total + $parts_cpu" | bc)
done
printf 'mean: whole %.2f s, %d parts one after another %.2f s, ratio %.3f (goal: at most 1.05)\n' \
  "$(echo "$whole_total / $rounds" | bc -l)" "$parts" "$(echo "$parts_total / $rounds" | bc -l)" \
  "$(echo "$parts_total / $whole_total" | bc -l)"
# Processor time hardly depends on what else the machine runs: the parts' extra work on its own.
printf 'CPU time (user + system, FFmpeg included): whole %.2f s, parts %.2f s, ratio %.3f\n' \
  "$(echo "$whole_cpu_total / $rounds" | bc -l)" "$(echo "$parts_cpu_total / $rounds" | bc -l)" \
  "$(echo "$parts_cpu_total / $whole_cpu_total" | bc -l)"

# The parts did what the whole run did: the same outputs, every job once in the joined reports.
whole_outputs=$(cd "$work/out_whole" && find . -type f | sort | md5sum)
parts_outputs=$(cd "$work/out_parts" && find . -type f | sort | md5sum)
[ "$whole_outputs" = "$parts_outputs" ] || echo "WARNING: the parts' outputs differ from the whole run's" >&2
joined=$(cat "$work"/report*.tsv | cut -f1 | sort -u | wc -l)
[ "$joined" -eq "$files" ] || echo "WARNING: the joined reports list $joined inputs, not $files" >&2
echo "joined reports: $(cat "$work"/report*.tsv | wc -l) lines, $joined inputs;" \
  "job seconds: median $(cat "$work"/report*.tsv | cut -f4 | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}')," \
  "max $(cat "$work"/report*.tsv | cut -f4 | sort -n | tail -1)"

# Peak memory against the number of jobs: 10 (a/), 1,000 (a/ and b/), FILES (the whole run above).
rm -rf "$work/out_rss"
timed rss10 -OUTDIR="$work/out_rss" "$work/in/a"
echo "peak RSS: 10 jobs $(field rss10 4) KiB"
if [ "$files" -ge 1000 ]; then
  rm -rf "$work/out_rss"
  timed rss1000 -OUTDIR="$work/out_rss" "$work/in/a" "$work/in/b"
  echo "peak RSS: 1000 jobs $(field rss1000 4) KiB"
fi
if [ "$files" -ne 1000 ]; then echo "peak RSS: $files jobs $(field whole 4) KiB (the whole run)"; fi
