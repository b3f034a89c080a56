#!/usr/bin/env bash
# The one runner of the real-window tests: every test script in this folder, each on a virtual
# display of its own under a window manager, then the scripts that depend on the window manager
# again under each of DESK_MATRIX; one closing line adds up their checks. `make test` runs it.
#
#   tests/desktop/run.sh [path/to/quillmark]
#
# A test script is any *.sh here but lib.sh and run.sh: one dropped into the folder runs with the
# others, nothing to register. The code the scripts share is in support/ (lib.sh brings it in),
# their helper programs in probe/.
#
# DESK_JOBS scripts run at a time (2): each has its own display, D-Bus session, home and drive,
# and most of a script's time is spent waiting for the X server and the program, so two share the
# processors well. Each script's output is shown whole when it ends, with how long it took.
#
# DESK_MATRIX names further window managers (say "xfwm4 metacity icewm"): the scripts that
# depend on the window manager (MATRIX_SCRIPTS) run again under each of them, short: their
# repeated rounds cut to DESK_MATRIX_ROUNDS (1), and only what depends on the window manager
# checked (DESK_SHORT, lib.sh). A window manager that is not installed is reported as a failure,
# not passed over.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
MATRIX_SCRIPTS="place close entry-menu keys"
jobs=${DESK_JOBS:-2}
total_passed=0 total_failed=0 status=0
declare -A wm_passed=() wm_failed=() wm_seconds=()

# The runs, in the order they start: "WM SCRIPT" (WM "-" for the default one). The longest
# scripts go first, so that the last ones to start are short and both places stay busy to the end.
runs=()
for name in screen-reader close entry-menu; do [ ! -f "$here/$name.sh" ] || runs+=("- $name"); done
for script in "$here"/*.sh; do
  name=$(basename "$script" .sh)
  case " lib run screen-reader close entry-menu " in *" $name "*) continue ;; esac
  runs+=("- $name")
done
for wm in ${DESK_MATRIX:-}; do
  wm_passed[$wm]=0 wm_failed[$wm]=0 wm_seconds[$wm]=0
  for name in $MATRIX_SCRIPTS; do runs+=("$wm $name"); done
done

out_dir=$(mktemp -d)
trap 'rm -rf "$out_dir"' EXIT

# start_run N ARG...: runs runs[N] in the background, its output into $out_dir/N.
declare -A running=() began=()
start_run() {
  local n=$1 wm name
  shift
  read -r wm name <<<"${runs[$n]}"
  if [ "$wm" = - ]; then
    bash "$here/$name.sh" "$@" >"$out_dir/$n" 2>&1 &
  else
    DESK_WM=$wm DESK_ROUNDS=${DESK_MATRIX_ROUNDS:-1} DESK_SHORT=1 bash "$here/$name.sh" "$@" >"$out_dir/$n" 2>&1 &
  fi
  running[$!]=$n
  began[$n]=$SECONDS
}

# end_run PID CODE: shows the output of the run that ended, adds its checks to the totals.
end_run() {
  local n=${running[$1]} code=$2 wm name p f seconds under=
  unset "running[$1]"
  read -r wm name <<<"${runs[$n]}"
  [ "$wm" = - ] || under=" under $wm"
  seconds=$((SECONDS - began[$n]))
  cat "$out_dir/$n"
  read -r p f < <(awk '/^[0-9]+ passed, [0-9]+ failed/ {p = $1; f = $3} END {print p + 0, f + 0}' "$out_dir/$n")
  if [ "$code" != 0 ]; then
    status=1
    [ "$f" != 0 ] || f=1  # ended without reporting a failed check
  fi
  echo "-- $name.sh$under: $p passed, $f failed ($seconds s)"
  total_passed=$((total_passed + p)) total_failed=$((total_failed + f))
  if [ "$wm" != - ]; then
    wm_passed[$wm]=$((wm_passed[$wm] + p)) wm_failed[$wm]=$((wm_failed[$wm] + f))
    wm_seconds[$wm]=$((wm_seconds[$wm] + seconds))
  fi
}

next=0
while [ $next -lt ${#runs[@]} ] || [ ${#running[@]} -gt 0 ]; do
  if [ $next -lt ${#runs[@]} ] && [ ${#running[@]} -lt "$jobs" ]; then
    start_run $next "$@"
    next=$((next + 1))
    continue
  fi
  code=0
  wait -n -p ended "${!running[@]}" || code=$?
  end_run "$ended" "$code"
done

for wm in ${DESK_MATRIX:-}; do
  echo "desktop under $wm: ${wm_passed[$wm]} passed, ${wm_failed[$wm]} failed (${wm_seconds[$wm]} s of scripts)"
done
echo "desktop: $total_passed passed, $total_failed failed"
exit $status
