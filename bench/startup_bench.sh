#!/usr/bin/env bash
# Start-up and idle memory of the desktop program under Xvfb: the time from exec to the main
# window mapped (an empty list, a fresh portable layout each run, the settings file of the
# previous run in place as a user has it), and the resident memory of the idle window 2 s later.
# Usage: bench/startup_bench.sh [BUILD_DIR] [RUNS]   (needs xvfb and xev; see scripts/install-deps.sh)
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
runs=${2:-10}
guiprobe_dir=${GUIPROBE_DIR:-/work/shared/tools/guiprobe}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/app"
cp "$build/bin/sonarvo" "$work/app/"
for d in lang styles profiles data; do cp -r "$build/bin/$d" "$work/app/"; done

cat >"$work/inside.sh" <<INSIDE
#!/usr/bin/env bash
set -euo pipefail
# The moment of mapping comes from the X server itself (xev on the root window): polling with
# one client per look would flood Xvfb until it refuses new clients, the program among them.
one() {
  local t0 t1 pid rss line
  coproc XEV { stdbuf -oL xev -root -event substructure; }
  sleep 0.3
  t0=\$(date +%s%N)
  "$work/app/sonarvo" >/dev/null 2>&1 &
  pid=\$!
  t1=
  while read -r -t 30 line <&"\${XEV[0]}"; do
    if [[ \$line == MapNotify* ]]; then t1=\$(date +%s%N); break; fi
  done
  kill \$XEV_PID 2>/dev/null || true
  if [ -z "\$t1" ] || ! kill -0 \$pid 2>/dev/null; then kill -TERM \$pid 2>/dev/null || true; wait \$pid || true; echo failed; return; fi
  sleep 2
  rss=\$(awk '/^VmRSS/ {print \$2}' /proc/\$pid/status)
  kill -TERM \$pid
  wait \$pid || true
  echo "\$(( (t1 - t0) / 1000000 )) \$rss"
}
one >/dev/null   # warm-up: caches, and the settings file a second start reads
for i in \$(seq 1 $runs); do one; done
INSIDE
chmod +x "$work/inside.sh"
echo "machine load before: $(uptime)"
"$guiprobe_dir/gui-session" --no-a11y -- "$work/inside.sh" >"$work/results.txt"
echo "machine load after:  $(uptime)"
failed=$(grep -c failed "$work/results.txt" || true)
[ "$failed" -gt 0 ] && echo "starts that failed to reach the display (not counted): $failed"
grep -v failed "$work/results.txt" | sort -n | awk -v runs="$runs" '
  { ms[NR] = $1; rss[NR] = $2; sum += $1; if ($2 > maxrss) maxrss = $2 }
  END {
    printf "start-up to window mapped, %d runs: min %d ms, median %d ms, max %d ms, mean %.0f ms\n",
           NR, ms[1], ms[int((NR + 1) / 2)], ms[NR], sum / NR
    printf "idle resident memory: max %.1f MB\n", maxrss / 1024
  }'
