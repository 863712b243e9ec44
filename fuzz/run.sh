#!/usr/bin/env bash
# Builds every libFuzzer target with clang, ASan and UBSan, then runs each for SECONDS on its
# seed corpus (fuzz/corpus/<target>) and its regression inputs (fuzz/regressions/<target>),
# and prints each target's executions, executions per second (of wall time, and of the CPU time
# the target itself used: on a shared machine at nice 19 the second is the target's own speed) and
# peak memory.
#
#   fuzz/run.sh SECONDS [TARGET...]
#
# An input counts as a hang after 600 s: on a loaded machine at nice 19, a hostile ASF header
# that TagLib takes a second over can take minutes of wall time.
#
# Environment: BUILD_DIR (default build-fuzz), PARALLEL (targets run at once, default 1),
# NICE (default 19), FUZZ_ARGS (more libFuzzer options, e.g. -runs=10000000 to stop a target
# there), SKIP_BUILD=1 (run what is built), MERGE_ABOVE (default 2000: a work corpus with more
# files is first merged down to the inputs that add coverage). New inputs go to a work corpus in
# the build directory, never into the seeds; a failing input is kept there as <target>-crash-* (or
# -timeout-, -leak-, -oom-) and the run ends non-zero. Interrupted with Ctrl-C, each target
# still prints its figures.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
seconds=${1:?usage: fuzz/run.sh SECONDS [TARGET...]}
shift
build=${BUILD_DIR:-$root/build-fuzz}
parallel=${PARALLEL:-1}
nice_level=${NICE:-19}

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  mapfile -t targets < <(sed -n '/^set(SONARVO_FUZZ_TARGETS$/,/)/p' "$here/CMakeLists.txt" | tr ' ()' '\n\n\n' |
                         grep '^fuzz_' | sort -u)
fi

if [ ! -f "$build/CMakeCache.txt" ]; then
  CC=${CC:-clang} CXX=${CXX:-clang++} cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DSONARVO_FUZZ=ON -DSONARVO_BUILD_GUI=OFF
fi
if [ "${SKIP_BUILD:-0}" != "1" ]; then
  nice -n "$nice_level" cmake --build "$build" -j "${BUILD_JOBS:-2}" --target "${targets[@]}"
fi

work=$build/fuzz-work
mkdir -p "$work"
# The sanitizers' defaults are built into the targets (fuzz_options.cpp); ASAN_OPTIONS and
# UBSAN_OPTIONS still override them. Long runs record no allocation stacks: ASan's fast unwinder
# reads frame pointers that the system's Qt, TagLib and FFmpeg libraries do not keep, so every
# allocation made inside them records a stack of stray addresses, each one new, and the stack
# store grew by about 0.7 KB an execution (1 GB after 0.7 M runs of the encoder list) while the
# heap held 24 MB. A finding is kept as an input; run the target on it alone for full stacks.
export ASAN_OPTIONS=${ASAN_OPTIONS:-malloc_context_size=0}

run_one() {
  local t=$1 corpus=$work/$1/corpus
  mkdir -p "$corpus"
  # Every run adds to the work corpus and none removes: after a few runs a target starts by
  # executing ten thousand inputs, and the power schedule's bookkeeping grows with them. Merging
  # keeps one input for each piece of coverage; the rest go.
  if [ "$(find "$corpus" -type f | wc -l)" -gt "${MERGE_ABOVE:-2000}" ]; then
    rm -rf "$corpus.merged" && mkdir -p "$corpus.merged"
    if nice -n "$nice_level" "$build/bin/$t" -merge=1 "$corpus.merged" "$corpus" >"$work/$t.merge.log" 2>&1; then
      rm -rf "$corpus" && mv "$corpus.merged" "$corpus"
    else
      rm -rf "$corpus.merged"
    fi
  fi
  local dirs=("$corpus")
  for d in "$here/corpus/$t" "$here/regressions/$t"; do [ -d "$d" ] && dirs+=("$d"); done
  local dict=()
  [ -f "$here/$t.dict" ] && dict=(-dict="$here/$t.dict")
  local start end rc=0
  start=$(date +%s.%N)
  # shellcheck disable=SC2086
  /usr/bin/time -f '%U %S' -o "$work/$t.cpu" \
    nice -n "$nice_level" "$build/bin/$t" -max_total_time="$seconds" -print_final_stats=1 -timeout=600 \
    -rss_limit_mb=1024 -artifact_prefix="$work/$t-" "${dict[@]}" ${FUZZ_ARGS:-} "${dirs[@]}" \
    >"$work/$t.log" 2>&1 || rc=$?
  end=$(date +%s.%N)
  local execs rss cpu
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/$t.log" | tail -1)
  rss=$(sed -n 's/^stat::peak_rss_mb: *//p' "$work/$t.log" | tail -1)
  cpu=$(awk 'NF == 2 && $1 ~ /^[0-9.]+$/ { print $1 + $2 }' "$work/$t.cpu" 2>/dev/null | tail -1)
  printf '%-22s %12s %10s %10s %8s %s\n' "$t" "${execs:-?}" \
    "$(awk -v n="${execs:-0}" -v a="$start" -v b="$end" 'BEGIN { printf "%.0f", n / (b - a) }')" \
    "$(awk -v n="${execs:-0}" -v c="${cpu:-0}" 'BEGIN { if (c > 0) printf "%.0f", n / c; else print "?" }')" \
    "${rss:-?}" "$([ $rc -eq 0 ] && echo ok || echo "FAILED (see $work/$t.log)")"
  return $rc
}
export -f run_one
export here work build seconds nice_level

printf '%-22s %12s %10s %10s %8s %s\n' target execs exec/s exec/cpu-s rss_mb result
status=0
printf '%s\n' "${targets[@]}" | xargs -P "$parallel" -I{} bash -c 'run_one "$@"' _ {} || status=$?
exit $status
