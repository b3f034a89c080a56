#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (only those, not the program) and runs each for a bounded
# time: tools/fuzz.sh [seconds each, default $FUZZ_SECONDS or 60] [target ...].
# New inputs land in build-fuzz/work/<target>/ and findings in build-fuzz/findings/<target>/; the
# committed seed corpora in fuzz/corpus/ are only read. Exits non-zero when any target found a fault.
set -euo pipefail
cd "$(dirname "$0")/.."
SECONDS_EACH=${1:-${FUZZ_SECONDS:-60}}
shift || true
JOBS=${JOBS:-$(nproc)}

cmake --preset fuzz >/dev/null
cmake --build build-fuzz -j "$JOBS" --target fuzz_targets

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for bin in build-fuzz/bin/*_fuzz; do targets+=("$(basename "$bin")"); done
fi

# One target on its corpus; its exit status is kept in $work.status for the report below.
run_one() {
  local name=$1 bin=build-fuzz/bin/$1 corpus=fuzz/corpus/${1%_fuzz}
  local work=build-fuzz/work/$1 findings=build-fuzz/findings/$1 status=0
  mkdir -p "$work" "$findings"
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  LSAN_OPTIONS=suppressions=$PWD/tools/lsan.supp:print_suppressions=0 \
    "$bin" -max_total_time="$SECONDS_EACH" -timeout=10 -rss_limit_mb=2048 \
      -artifact_prefix="$findings/" -print_final_stats=1 "$work" "$corpus" >"$work.log" 2>&1 || status=$?
  echo "$status" >"$work.status"
}

# Each run is bounded by time, not work, so the targets run side by side, as many at once as
# there are processors; their reports are printed afterwards in order.
running=0
for name in "${targets[@]}"; do
  if [ "$running" -ge "$JOBS" ]; then wait -n || true; running=$((running - 1)); fi
  run_one "$name" &
  running=$((running + 1))
done
wait

failed=()
for name in "${targets[@]}"; do
  work=build-fuzz/work/$name
  echo "== $name for ${SECONDS_EACH}s"
  grep -E '^stat::number_of_executed_units|^Done |^#[0-9]+ +DONE' "$work.log" || true
  if [ "$(cat "$work.status" 2>/dev/null)" != 0 ]; then
    tail -n 40 "$work.log"
    failed+=("$name")
  fi
done

if [ ${#failed[@]} -ne 0 ]; then
  echo "fuzzing found faults in: ${failed[*]} (inputs in build-fuzz/findings/)"
  exit 1
fi
echo "fuzzing: no findings"
