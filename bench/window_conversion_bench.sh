#!/usr/bin/env bash
# Converting from the window against sonarvo-cli: ten 3-minute WMA files to MP3 CBR 192, both in
# one Xvfb session, alternating, four rounds after a warm-up. The window is the real program
# started with -AUTOCONVERT -AUTOCLOSE (main and progress windows shown), timed from its start to
# its exit; sonarvo-cli runs with the same switches from the same portable folder. Then one
# instrumented window run (bench_window_run): how often the progress window was painted and
# the longest time the event loop did not run during the jobs.
# Usage: bench/window_conversion_bench.sh [BUILD_DIR]   (needs xvfb; see scripts/install-deps.sh)
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
repo=$(cd "$(dirname "$0")/.." && pwd)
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
switches=(-PROFILE="$repo/data/profiles/MP3_192_CBR.ini" -OVERWRITE=1)
now() { date +%s.%N; }
window_run() { "$work/app/sonarvo" -AUTOCONVERT -AUTOCLOSE "\${switches[@]}" -OUTDIR="$work/out_window" "$work"/in/*.wma >/dev/null 2>&1; }
cli_run() { "$work/app/sonarvo-cli" "\${switches[@]}" -OUTDIR="$work/out_cli" "$work"/in/*.wma >/dev/null 2>&1; }
window_run; cli_run   # warm the page cache and the libraries for both
wt=0; ct=0
for round in 1 2 3 4; do
  # Alternate which one goes first, so neither always profits from the other's warm caches.
  if [ \$((round % 2)) -eq 1 ]; then
    t0=\$(now); window_run; t1=\$(now); cli_run; t2=\$(now)
    w=\$(echo "\$t1 - \$t0" | bc); c=\$(echo "\$t2 - \$t1" | bc)
  else
    t0=\$(now); cli_run; t1=\$(now); window_run; t2=\$(now)
    c=\$(echo "\$t1 - \$t0" | bc); w=\$(echo "\$t2 - \$t1" | bc)
  fi
  printf 'round %d: window %.2f s, sonarvo-cli %.2f s, ratio %.3f\n' "\$round" "\$w" "\$c" "\$(echo "\$w / \$c" | bc -l)"
  wt=\$(echo "\$wt + \$w" | bc); ct=\$(echo "\$ct + \$c" | bc)
done
printf 'total: window %.2f s, sonarvo-cli %.2f s, ratio %.3f\n' "\$wt" "\$ct" "\$(echo "\$wt / \$ct" | bc -l)"
QT_QPA_PLATFORM=xcb "$build/bin/bench_window_run" "$work/app" "\${switches[@]}" -OUTDIR="$work/out_window" \
  "$work"/in/*.wma 2>/dev/null
INSIDE
chmod +x "$work/inside.sh"
echo "machine load before: $(uptime)"
"$guiprobe_dir/gui-session" --no-a11y -- "$work/inside.sh"
echo "machine load after:  $(uptime)"
