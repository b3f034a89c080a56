#!/usr/bin/env bash
# Runs every real-window test script in this folder (each on its own virtual display under a
# window manager) and closes with one line that adds up their checks.
#
# DESK_MATRIX names further window managers (say "xfwm4 metacity icewm"): the scripts that
# depend on the window manager (MATRIX_SCRIPTS) run again under each of them, short: their
# repeated rounds cut to DESK_MATRIX_ROUNDS (1), and only what depends on the window manager
# checked (DESK_SHORT, lib.sh). A window manager that is not installed is reported as a failure,
# not passed over.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
MATRIX_SCRIPTS="place close entry-menu keys"
total_passed=0 total_failed=0 status=0
declare -A wm_summary=()

# run_script SCRIPT [ARG...]: runs it, adds its checks to the totals; the last line it printed
# with its counts is left in $last.
run_script() {
  local script=$1 out code p f
  shift
  out=$(mktemp)
  bash "$script" "$@" 2>&1 | tee "$out"
  code=${PIPESTATUS[0]}
  read -r p f < <(awk '/^[0-9]+ passed, [0-9]+ failed/ {p = $1; f = $3} END {print p + 0, f + 0}' "$out")
  rm -f "$out"
  total_passed=$((total_passed + p)) total_failed=$((total_failed + f))
  if [ "$code" != 0 ]; then
    status=1
    [ "$f" != 0 ] || { f=1; total_failed=$((total_failed + 1)); }  # ended without reporting a failed check
  fi
  last="$p passed, $f failed"
}

for script in "$here"/*.sh; do
  case "$(basename "$script")" in lib.sh | run.sh) continue ;; esac
  run_script "$script" "$@"
done

for wm in ${DESK_MATRIX:-}; do
  wm_passed=0 wm_failed=0 wm_began=$(date +%s)
  for name in $MATRIX_SCRIPTS; do
    DESK_WM=$wm DESK_ROUNDS=${DESK_MATRIX_ROUNDS:-1} DESK_SHORT=1 run_script "$here/$name.sh" "$@"
    wm_passed=$((wm_passed + ${last%% *}))
    f=${last#*, }
    wm_failed=$((wm_failed + ${f%% *}))
  done
  wm_summary[$wm]="$wm_passed passed, $wm_failed failed ($(($(date +%s) - wm_began)) s)"
done
for wm in ${DESK_MATRIX:-}; do echo "desktop under $wm: ${wm_summary[$wm]}"; done
echo "desktop: $total_passed passed, $total_failed failed"
exit $status
