#!/usr/bin/env bash
# Converting from the window against sonarvo-cli: ten 3-minute WMA files to MP3 CBR 192, both in
# one Xvfb session, alternating, four rounds after a warm-up. The window is the real program
# started with -AUTOCONVERT -AUTOCLOSE (main and progress windows shown), timed from its start to
# its exit; sonarvo-cli runs with the same switches from the same portable folder. Then one
# instrumented window run (bench_window_run): how often the progress window was painted and
# the longest time the event loop did not run during the jobs.
# Usage: bench/window_conversion_bench.sh [BUILD_DIR] [JOBS]   (needs xvfb; see scripts/install-deps.sh)
# JOBS is passed to both as -JOBS (0, the default, is one job per processor core).
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
repo=$(cd "$(dirname "$0")/.." && pwd)
jobs=${2:-0}
guiprobe_dir=${GUIPROBE_DIR:-/work/shared/tools/guiprobe}
cmake --build "$build" --target sonarvo sonarvo-cli bench_window_run >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/app" "$work/in" "$work/out_window" "$work/out_cli"
cp "$build/bin/sonarvo" "$build/bin/sonarvo-cli" "$work/app/"
for d in lang styles profiles data; do cp -r "$build/bin/$d" "$work/app/"; done
ffmpeg -hide_banner -loglevel error -f lavfi -i "sine=frequency=440:duration=180" -ac 2 -c:a wmav2 -b:a 128k \
  -metadata artist=Bench "$work/seed.wma"
for i in $(seq -w 1 10); do cp "$work/seed.wma" "$work/in/song $i.wma"; done

cat >"$work/inside.sh" <<INSIDE
#!/usr/bin/env bash
set -euo pipefail
switches=(-PROFILE="$repo/data/profiles/MP3_192_CBR.ini" -OVERWRITE=1 -JOBS=$jobs)
window_run() { rm -f "$work"/out_window/*; "$work/app/sonarvo" -AUTOCONVERT -AUTOCLOSE "\${switches[@]}" -OUTDIR="$work/out_window" "$work"/in/*.wma >/dev/null 2>&1; }
cli_run() { rm -f "$work"/out_cli/*; "$work/app/sonarvo-cli" "\${switches[@]}" -OUTDIR="$work/out_cli" "$work"/in/*.wma >/dev/null 2>&1; }
# A run that failed early would look fast: both must have written every output.
check() {
  for d in "$work/out_window" "$work/out_cli"; do
    n=\$(find "\$d" -name '*.mp3' -size +0 | wc -l)
    [ "\$n" -eq 10 ] || { echo "\$d holds \$n of 10 outputs" >&2; exit 1; }
  done
}
window_run; cli_run; check   # warm the page cache and the libraries for both
# Wall time, and the processor time of the program with its FFmpeg children (user + system):
# the second barely depends on what else the machine runs.
TIMEFORMAT='%R %U %S'
timed() { { time "\$1"; } 2>&1 | awk '{printf "%s %s", \$1, \$2 + \$3}'; }
wt=0; ct=0; wc=0; cc=0
for round in 1 2 3 4; do
  # Alternate which one goes first, so neither always profits from the other's warm caches.
  if [ \$((round % 2)) -eq 1 ]; then
    read -r w wcpu <<<"\$(timed window_run)"; read -r c ccpu <<<"\$(timed cli_run)"
  else
    read -r c ccpu <<<"\$(timed cli_run)"; read -r w wcpu <<<"\$(timed window_run)"
  fi
  check
  printf 'round %d: window %.2f s (cpu %.2f s), sonarvo-cli %.2f s (cpu %.2f s), ratio %.3f (cpu %.3f)\n' \
    "\$round" "\$w" "\$wcpu" "\$c" "\$ccpu" "\$(echo "\$w / \$c" | bc -l)" "\$(echo "\$wcpu / \$ccpu" | bc -l)"
  wt=\$(echo "\$wt + \$w" | bc); ct=\$(echo "\$ct + \$c" | bc)
  wc=\$(echo "\$wc + \$wcpu" | bc); cc=\$(echo "\$cc + \$ccpu" | bc)
done
printf 'total: window %.2f s (cpu %.2f s), sonarvo-cli %.2f s (cpu %.2f s), ratio %.3f (cpu %.3f)\n' \
  "\$wt" "\$wc" "\$ct" "\$cc" "\$(echo "\$wt / \$ct" | bc -l)" "\$(echo "\$wc / \$cc" | bc -l)"
QT_QPA_PLATFORM=xcb "$build/bin/bench_window_run" "$work/app" "\${switches[@]}" -OUTDIR="$work/out_window" \
  "$work"/in/*.wma 2>/dev/null
INSIDE
chmod +x "$work/inside.sh"
echo "machine load before: $(uptime)"
"$guiprobe_dir/gui-session" --no-a11y -- "$work/inside.sh"
echo "machine load after:  $(uptime)"
