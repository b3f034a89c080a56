#!/usr/bin/env bash
# The whole suite: the optimised build, then the same tests under the sanitizers.
set -euo pipefail
cd "$(dirname "$0")/.."
JOBS=${JOBS:-$(nproc)}
log=$(mktemp)
trap 'rm -f "$log"' EXIT

# Every step's output also goes to $log, so the closing line can add up what passed.
step() { "$@" 2>&1 | tee -a "$log"; }
# Each part says how long it took, so a slow part shows itself in CI's log.
started=$SECONDS
took() { echo "   (${1}: $((SECONDS - started)) s since the start)"; }

echo "== the dependency graphs: every edge in the allowed-edge table of docs/ARCHITECTURE.md, no loop between files"
step python3 tools/depgraph.py --strict-layer

echo "== tests (release build)"
step ctest --test-dir build --output-on-failure -j "$JOBS"
took "release tests"

# The sanitizer and fuzzing builds need the processors, the real-window tests mostly wait for the
# X server: building the former at a lower priority while the latter run saves minutes of wall
# time without starving the tests (they wait by polling with deadlines, never by fixed sleeps).
background_log=$(mktemp)
background_builds() {
  cmake --preset asan >/dev/null && cmake --build build-asan -j "$JOBS" &&
    cmake --preset fuzz >/dev/null && cmake --build build-fuzz -j "$JOBS" --target fuzz_targets
}
nice -n 10 bash -c "$(declare -f background_builds); JOBS=$JOBS; background_builds" >"$background_log" 2>&1 &
background=$!
trap 'kill $background 2>/dev/null || true; rm -f "$log" "$background_log"' EXIT

echo "== the real program on virtual X displays, and what make install puts where"
# Every script of tests/desktop under openbox, then the scripts that depend on the window manager
# again under three more (short rounds there); `make test-desktops` adds kwin and mutter.
DESK_MATRIX=${DESK_MATRIX-xfwm4 metacity icewm} step bash tests/desktop/run.sh
step bash packaging/check_install.sh
step bash packaging/check_package.sh
took "real-window, install and package checks"

echo "== tests under AddressSanitizer and UndefinedBehaviorSanitizer"
if ! wait $background; then
  tail -n 60 "$background_log"
  echo "the sanitizer or fuzzing build failed"
  exit 1
fi
took "sanitizer and fuzzing builds"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
LSAN_OPTIONS=suppressions=$PWD/tools/lsan.supp:print_suppressions=0 \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  step ctest --test-dir build-asan --output-on-failure -j "$JOBS"
took "sanitizer tests"

# A short, bounded run of every fuzz target on its seed corpus (clang build of the targets only),
# so a decoder or mapping change that crashes on bad input is caught here rather than in the field.
echo "== short fuzz runs"
bash tools/fuzz.sh "${FUZZ_CI_SECONDS:-15}"
took "fuzz runs"

# One closing line for the whole suite: ctest's totals plus the real-window, install and package checks.
passed=$(awk '/tests passed, [0-9]+ tests failed out of/ {n += $NF - $4} /^[0-9]+ passed, [0-9]+ failed/ {n += $1} END {print n + 0}' "$log")
echo "make test: $passed passed, 0 failed"
