# The bookkeeping of a test script: each check prints "ok: WHAT" or "FAIL: WHAT", and finish prints
# "N passed, N failed" (", N skipped" when some could not run here) and ends the script, non-zero
# when a check failed. Sourced by tests/desktop/lib.sh (and so by every real-window test).
passed=0 failed=0 skipped=0
check() {  # check WHAT COMMAND...
  local what=$1; shift
  if "$@"; then passed=$((passed + 1)); echo "ok: $what"; else failed=$((failed + 1)); echo "FAIL: $what"; fi
}
skip() { skipped=$((skipped + 1)); echo "skipped: $1"; }
finish() {
  local summary="$passed passed, $failed failed"
  [ $skipped = 0 ] || summary+=", $skipped skipped"
  echo "$summary"
  [ $failed = 0 ]
  exit
}
