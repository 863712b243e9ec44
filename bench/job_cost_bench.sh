#!/usr/bin/env bash
# What a job costs beyond FFmpeg. For ten 3-minute and a hundred 5-second WMA files to MP3 CBR
# 192: sonarvo-cli -JOBS=1 against "loop" (sh running the script sonarvo-cli writes for the same
# files: the very same FFmpeg command lines, one after another) and -JOBS=2 against "pair" (the
# same lines two at once through xargs -P 2). Rounds alternate the order, all in one run.
# Then the split of one -JOBS=1 run's time per job, read from strace: FFmpeg's analysis of the
# input (beside the previous conversion when it overlaps), the gap before the conversion's
# FFmpeg starts, the conversion, tags and dates, the sync to disk, the move into place.
#   bench/job_cost_bench.sh [BUILD_DIR] [ROUNDS]
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
rounds=${2:-3}
cli="$build/bin/sonarvo-cli"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/long" "$work/short"
ff() { ffmpeg -hide_banner -loglevel error -nostdin "$@"; }
ff -f lavfi -i "anoisesrc=color=pink:duration=180" -ac 2 -c:a wmav2 -b:a 128k -metadata artist=Bench "$work/long.wma"
ff -f lavfi -i "anoisesrc=color=pink:duration=5" -ac 2 -c:a wmav2 -b:a 128k -metadata artist=Bench "$work/short.wma"
for i in $(seq -w 1 10); do cp "$work/long.wma" "$work/long/song $i.wma"; done
for i in $(seq -w 1 100); do cp "$work/short.wma" "$work/short/clip $i.wma"; done

now() { date +%s.%N; }
cli_args=(-PROFILE=Default -BITRATE=192 -OVERWRITE=1)

# A set's script (its FFmpeg lines) and the same lines as one command per line for xargs.
prepare() {  # prepare SET
  mkdir -p "$work/out_loop_$1" "$work/out_pair_$1"
  "$cli" "${cli_args[@]}" -JOBS=1 -OUTDIR="$work/out_loop_$1" --save-script="$work/loop_$1.sh" \
    "$work/$1"/*.wma 2>/dev/null
  sed "s|$work/out_loop_$1|$work/out_pair_$1|g" "$work/loop_$1.sh" | grep '^"\$ffmpeg"' |
    sed "s|^\"\\\$ffmpeg\"|$(command -v ffmpeg)|" >"$work/pair_$1.txt"
}
run() {  # run SET WHAT
  case "$2" in
    loop) sh "$work/loop_$1.sh" </dev/null >/dev/null 2>&1 ;;
    pair) xargs -P 2 -d '\n' -I{} sh -c '{} </dev/null >/dev/null 2>&1' <"$work/pair_$1.txt" ;;
    jobs1 | jobs2)
      mkdir -p "$work/out_$2_$1"
      "$cli" "${cli_args[@]}" -JOBS="${2#jobs}" -OUTDIR="$work/out_$2_$1" "$work/$1"/*.wma >/dev/null 2>&1 ;;
  esac
}

echo "load at start: $(cut -d' ' -f1-3 /proc/loadavg)"
for set in long short; do
  prepare "$set"
  declare -A total=([loop]=0 [jobs1]=0 [pair]=0 [jobs2]=0)
  order=(loop jobs1 pair jobs2)
  for what in "${order[@]}"; do run "$set" "$what"; done  # warm-up
  for round in $(seq 1 "$rounds"); do
    # Rotate the order, so that no one always runs after the same neighbour.
    for i in 0 1 2 3; do
      what=${order[$(((i + round) % 4))]}
      t0=$(now); run "$set" "$what"; t1=$(now)
      total[$what]=$(echo "${total[$what]} + $t1 - $t0" | bc)
    done
  done
  printf '%-5s loop %7.2f s, -JOBS=1 %7.2f s (%.3f); pair %7.2f s, -JOBS=2 %7.2f s (%.3f)\n' "$set" \
    "${total[loop]}" "${total[jobs1]}" "$(echo "${total[jobs1]} / ${total[loop]}" | bc -l)" \
    "${total[pair]}" "${total[jobs2]}" "$(echo "${total[jobs2]} / ${total[pair]}" | bc -l)"
  unset total
done
echo "load at end: $(cut -d' ' -f1-3 /proc/loadavg)"

# The split of a job's time, from one traced -JOBS=1 run over the short files.
if command -v strace >/dev/null; then
  mkdir -p "$work/out_trace"
  strace -f -tt -T -e trace=execve,fsync,renameat2,rename -e signal=none -o "$work/trace.txt" \
    "$cli" "${cli_args[@]}" -JOBS=1 -OUTDIR="$work/out_trace" "$work/short"/*.wma >/dev/null 2>&1
  python3 - "$work/trace.txt" <<'PY'
import re, sys
from collections import defaultdict
t = lambda s: sum(float(x) * m for x, m in zip(s.split(':'), (3600, 60, 1)))
start, kind, end = {}, {}, {}
events = []
for line in open(sys.argv[1]):
    m = re.match(r'(\d+) (\S+) (.*)', line)
    if not m: continue
    pid, ts, rest = m.group(1), t(m.group(2)), m.group(3)
    if rest.startswith('execve(') and 'ffmpeg' in rest:
        start[pid] = ts
        head = rest[:300]
        kind[pid] = 'encoders' if '"-encoders"' in head else 'conversion' if '"-y"' in head else 'analysis'
    elif rest.startswith('+++ exited') and pid in start:
        end[pid] = ts
        events.append((start[pid], ts, kind[pid]))
    elif rest.startswith('fsync('):
        d = float(re.search(r'<([\d.]+)>', rest).group(1))
        events.append((ts, ts + d, 'sync'))
    elif rest.startswith('rename'):
        d = float(re.search(r'<([\d.]+)>', rest).group(1))
        events.append((ts, ts + d, 'move'))
events.sort()
conv = [e for e in events if e[2] == 'conversion']
n = len(conv)
sums = defaultdict(float)
for e in events: sums[e[2]] += e[1] - e[0]
# Between a conversion's end and the next one's start: tags, dates, sync, move, naming.
gaps = [b[0] - a[1] for a, b in zip(conv, conv[1:])]
print(f"split over {n} jobs (ms per job): " + ", ".join(
    f"{k} {1000 * sums[k] / n:.1f}" for k in ('analysis', 'conversion', 'sync', 'move')) +
    f"; from one conversion's end to the next one's start {1000 * sum(gaps) / max(len(gaps), 1):.1f}" +
    f"; encoder list {1000 * sums['encoders']:.0f} once")
overlap = sum(1 for a in events if a[2] == 'analysis' and any(c[0] <= a[0] <= c[1] for c in conv))
print(f"analyses beside a running conversion: {overlap} of {sum(1 for e in events if e[2] == 'analysis')}")
PY
fi
