#!/usr/bin/env bash
# Several jobs at once: ten 3-minute WMA files to MP3 CBR 192 with sonarvo-cli -JOBS=1, 2 and 4
# against a sequential shell loop of the same ffmpeg commands, in one run (three rounds after a
# warm-up, the order rotating each round). "pair" runs the loop's commands two at once through
# xargs: on a shared machine it shows how much of a second core there was to be had. Then
# sonarvo-cli's peak memory after 10 and after 200 short jobs with -JOBS=2 and -JOBS=4.
# Usage: bench/parallel_bench.sh [BUILD_DIR] [ROUNDS]
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
rounds=${2:-3}
repo=$(cd "$(dirname "$0")/.." && pwd)
cli="$build/bin/sonarvo-cli"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/in" "$work/many"
ffmpeg -hide_banner -loglevel error -f lavfi -i "sine=frequency=440:duration=180" -ac 2 -c:a wmav2 -b:a 128k \
  -metadata artist=Bench "$work/seed.wma"
for i in $(seq -w 1 10); do cp "$work/seed.wma" "$work/in/song $i.wma"; done

now() { date +%s.%N; }
run() {  # run NAME: one conversion of the ten files
  rm -rf "$work/out_$1"
  mkdir -p "$work/out_$1"
  case "$1" in
    loop)
      for f in "$work"/in/*.wma; do
        b=$(basename "$f" .wma)
        ffmpeg -y -i "$f" -vn -sn -c:a libmp3lame -b:a 192k "$work/out_loop/$b.mp3" </dev/null >/dev/null 2>&1
      done ;;
    pair)  # the same commands two at once: what this machine allows two jobs right now
      printf '%s\0' "$work"/in/*.wma | xargs -0 -P 2 -I{} sh -c \
        'ffmpeg -y -i "$1" -vn -sn -c:a libmp3lame -b:a 192k "$2/$(basename "$1" .wma).mp3" </dev/null >/dev/null 2>&1' \
        sh {} "$work/out_pair" ;;
    jobs*)
      "$cli" -PROFILE="$repo/data/profiles/MP3_192_CBR.ini" -JOBS="${1#jobs}" -OVERWRITE=1 -OUTDIR="$work/out_$1" \
        "$work"/in/*.wma >/dev/null ;;
  esac
}
names=(loop pair jobs1 jobs2 jobs4)
declare -A total
for n in "${names[@]}"; do run "$n"; total[$n]=0; done  # warm the page cache and the libraries
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
for round in $(seq 1 "$rounds"); do
  line="round $round:"
  for k in "${!names[@]}"; do
    n=${names[$(( (k + round - 1) % ${#names[@]} ))]}
    t0=$(now); run "$n"; t1=$(now)
    s=$(echo "$t1 - $t0" | bc)
    total[$n]=$(echo "${total[$n]} + $s" | bc)
    line+=$(printf ' %s %.2f s' "$n" "$s")
  done
  echo "$line"
done
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
for n in "${names[@]}"; do
  printf '%-6s total %7.2f s  mean %6.2f s  ratio to the loop %.3f\n' "$n" "${total[$n]}" \
    "$(echo "${total[$n]} / $rounds" | bc -l)" "$(echo "${total[$n]} / ${total[loop]}" | bc -l)"
done

# Peak memory after 10 and after 200 short jobs: it must not grow with the number of files.
ffmpeg -hide_banner -loglevel error -f lavfi -i "sine=frequency=440:duration=1" -c:a wmav2 "$work/short.wma"
for i in $(seq -w 1 200); do cp "$work/short.wma" "$work/many/s$i.wma"; done
for jobs in 2 4; do
  for n in 10 200; do
    mapfile -t files < <(ls "$work"/many/*.wma | head -n "$n")
    /usr/bin/time -f "-JOBS=$jobs, $n jobs: peak RSS %M KiB" "$cli" -JOBS=$jobs -OVERWRITE=1 \
      -OUTDIR="$work/out_many" "${files[@]}" >/dev/null
  done
done
