#!/usr/bin/env bash
# The cost of the loudness setting: ten 3-minute WMA files (pink noise, each at its own level)
# to MP3 CBR 192 with -JOBS=1, without loudness, with ReplayGain album tags and with
# normalisation to -16 LUFS, rotated over the rounds after a warm-up; each figure is the
# total over the rounds, the ratios against the run without loudness. Processor time (user +
# system of sonarvo-cli and its FFmpeg children) is given beside the wall time: on a busy
# machine it is the steadier figure.
# Usage: bench/loudness_bench.sh [BUILD_DIR] [ROUNDS]
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
rounds=${2:-3}
repo=$(cd "$(dirname "$0")/.." && pwd)
cli="$build/bin/sonarvo-cli"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/in" "$work/out"
for i in $(seq 1 10); do
  amp=$(echo "scale=3; 0.05 + $i * 0.05" | bc)
  ffmpeg -hide_banner -loglevel error -f lavfi \
    -i "anoisesrc=color=pink:amplitude=$amp:sample_rate=44100:duration=180:seed=$i" -ac 2 \
    -c:a wmav2 -b:a 128k -metadata album=Bench "$work/in/song $(printf %02d "$i").wma"
done

now() { date +%s.%N; }
run() {
  /usr/bin/time -f "%U %S" -o "$work/cpu" \
    "$cli" -PROFILE="$repo/data/profiles/MP3_192_CBR.ini" -JOBS=1 -OVERWRITE=1 -OUTDIR="$work/out" "$@" \
    "$work"/in/*.wma >/dev/null 2>&1
}
modes=("plain" "replaygain" "normalise")
args_plain=()
args_replaygain=(-REPLAYGAIN=ALBUM)
args_normalise=(-NORMALIZE=-16)
declare -A total=([plain]=0 [replaygain]=0 [normalise]=0)
declare -A cpu=([plain]=0 [replaygain]=0 [normalise]=0)
run  # warm-up
for round in $(seq 1 "$rounds"); do
  line="round $round:"
  for k in 0 1 2; do
    m=${modes[$(((k + round) % 3))]}
    ref="args_$m[@]"
    t0=$(now); run "${!ref}"; t1=$(now)
    s=$(echo "$t1 - $t0" | bc)
    c=$(awk '{print $1 + $2}' "$work/cpu")
    total[$m]=$(echo "${total[$m]} + $s" | bc)
    cpu[$m]=$(echo "${cpu[$m]} + $c" | bc)
    line+=$(printf ' %s %.2f s (cpu %.2f s)' "$m" "$s" "$c")
  done
  echo "$line"
done
printf 'total: without loudness %.2f s, ReplayGain tags %.2f s (%.3fx), normalise %.2f s (%.3fx)\n' \
  "${total[plain]}" "${total[replaygain]}" "$(echo "${total[replaygain]} / ${total[plain]}" | bc -l)" \
  "${total[normalise]}" "$(echo "${total[normalise]} / ${total[plain]}" | bc -l)"
printf 'processor time: without loudness %.2f s, ReplayGain tags %.2f s (%.3fx), normalise %.2f s (%.3fx)\n' \
  "${cpu[plain]}" "${cpu[replaygain]}" "$(echo "${cpu[replaygain]} / ${cpu[plain]}" | bc -l)" \
  "${cpu[normalise]}" "$(echo "${cpu[normalise]} / ${cpu[plain]}" | bc -l)"
