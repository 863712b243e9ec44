#!/usr/bin/env bash
# sonarvo-cli against a shell loop running the same ffmpeg commands: ten 3-minute WMA files to
# MP3 CBR 192, alternating the two, four rounds after a warm-up. Then the peak memory of sonarvo-cli after
# 10 and after 200 jobs. Usage: bench/conversion_bench.sh [BUILD_DIR]
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
repo=$(cd "$(dirname "$0")/.." && pwd)
cli="$build/bin/sonarvo-cli"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/in" "$work/out_cli" "$work/out_loop" "$work/many"
ffmpeg -hide_banner -loglevel error -f lavfi -i "sine=frequency=440:duration=180" -ac 2 -c:a wmav2 -b:a 128k \
  -metadata artist=Bench "$work/seed.wma"
for i in $(seq -w 1 10); do cp "$work/seed.wma" "$work/in/song $i.wma"; done

now() { date +%s.%N; }
cli_run() {
  "$cli" -PROFILE="$repo/data/profiles/MP3_192_CBR.ini" -OVERWRITE=1 -OUTDIR="$work/out_cli" "$work"/in/*.wma >/dev/null
}
loop_run() {
  for f in "$work"/in/*.wma; do
    b=$(basename "$f" .wma)
    ffmpeg -y -i "$f" -vn -sn -c:a libmp3lame -b:a 192k "$work/out_loop/$b.mp3" </dev/null >/dev/null 2>&1
  done
}
cli_run; loop_run  # warm the page cache and the libraries for both
cli_total=0; loop_total=0
for round in 1 2 3 4; do
  # Alternate which one goes first, so neither always profits from the other's warm caches.
  if [ $((round % 2)) -eq 1 ]; then
    t0=$(now); cli_run; t1=$(now); loop_run; t2=$(now)
    c=$(echo "$t1 - $t0" | bc); l=$(echo "$t2 - $t1" | bc)
  else
    t0=$(now); loop_run; t1=$(now); cli_run; t2=$(now)
    l=$(echo "$t1 - $t0" | bc); c=$(echo "$t2 - $t1" | bc)
  fi
  printf 'round %d: sonarvo-cli %.2f s, shell loop %.2f s, ratio %.3f\n' "$round" "$c" "$l" "$(echo "$c / $l" | bc -l)"
  cli_total=$(echo "$cli_total + $c" | bc); loop_total=$(echo "$loop_total + $l" | bc)
done
printf 'total: sonarvo-cli %.2f s, shell loop %.2f s, ratio %.3f\n' "$cli_total" "$loop_total" \
  "$(echo "$cli_total / $loop_total" | bc -l)"

# Peak memory after 10 and after 200 short jobs.
ffmpeg -hide_banner -loglevel error -f lavfi -i "sine=frequency=440:duration=1" -c:a wmav2 "$work/short.wma"
for i in $(seq -w 1 200); do cp "$work/short.wma" "$work/many/s$i.wma"; done
for n in 10 200; do
  files=$(ls "$work"/many/*.wma | head -n "$n")
  # shellcheck disable=SC2086
  /usr/bin/time -f "$n jobs: peak RSS %M KiB" "$cli" -OVERWRITE=1 -OUTDIR="$work/out_many" $files >/dev/null
done
