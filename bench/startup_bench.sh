#!/usr/bin/env bash
# Start-up and idle memory of the desktop program under Xvfb: the time from exec to the main
# window mapped (an empty list, a fresh portable layout each run, the settings file of the
# previous run in place as a user has it), and the resident memory of the idle window 2 s later.
# Usage: bench/startup_bench.sh [BUILD_DIR] [RUNS]   (needs xvfb, xdotool; see scripts/install-deps.sh)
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
one() {
  local t0 t1 pid rss
  t0=\$(date +%s%N)
  "$work/app/sonarvo" >/dev/null 2>&1 &
  pid=\$!
  until xdotool search --onlyvisible --name '^Sonarvo 1.4' >/dev/null 2>&1; do sleep 0.002; done
  t1=\$(date +%s%N)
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
sort -n "$work/results.txt" | awk -v runs="$runs" '
  { ms[NR] = $1; rss[NR] = $2; sum += $1; if ($2 > maxrss) maxrss = $2 }
  END {
    printf "start-up to window mapped, %d runs: min %d ms, median %d ms, max %d ms, mean %.0f ms\n",
           NR, ms[1], ms[int((NR + 1) / 2)], ms[NR], sum / NR
    printf "idle resident memory: max %.1f MB\n", maxrss / 1024
  }'
