# Shared set-up of the real-window tests: a private virtual X display with a window manager, a
# private drive and HOME, and the check/skip/finish bookkeeping. Sourced by every
# tests/desktop/*.sh script after it sets `bin` (default: the release program). It brings in
# support/session.sh (the program on the display: starting it, where its controls are, input,
# screenshots) and support/checks.sh (check, skip, finish).
#
# DESK_WM names the window manager (openbox by default; xfwm4, metacity, icewm, kwin, mutter:
# support/session.sh starts each and waits until it manages the screen). DESK_ROUNDS, when
# set, caps how often the scripts that repeat a round do so, and DESK_SHORT=1 has a script check
# only what depends on the window manager (run.sh keeps the extra window managers' runs short
# with both).
#
#   desk_begin NAME     starts the display and the window manager; sets work (a private folder,
#                       removed at exit unless DESK_KEEP names a folder to copy it to)
#   desk_rounds N       N, or DESK_ROUNDS when that is smaller
#   desk_short          true in a short run (DESK_SHORT=1)
#   check WHAT CMD...   runs CMD; counts and prints "ok: WHAT" or "FAIL: WHAT"
#   skip WHAT           counts a check that cannot run here
#   finish              prints "N passed, N failed" and exits non-zero when a check failed
#   repeat_rounds ROUND N WHAT HOW...
#                       runs `ROUND HOW` N times for each HOW and checks that every round passed;
#                       in WHAT, {how} stands for the way
#   desk_probe NAME     sets probe to the test program build/bin/NAME, or ends when it is not built
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
bin=${bin:-$root/build/bin/quillmark}
source "$root/tests/desktop/support/session.sh" || exit 2

QUILL_XVFB_PID=
QM_PID=
work=
desk_cleanup() {
  [ -z "${QM_PID:-}" ] || kill "$QM_PID" 2>/dev/null || true
  qm_stop_wm
  [ -z "$QUILL_XVFB_PID" ] || "$root/tools/xvfb.sh" stop "$QUILL_XVFB_PID"
  if [ -n "$work" ]; then
    if [ -n "${DESK_KEEP:-}" ]; then mkdir -p "$DESK_KEEP" && cp -r "$work" "$DESK_KEEP/"; fi
    rm -rf "$work"
  fi
}
trap desk_cleanup EXIT

source "$root/tests/desktop/support/checks.sh"

desk_begin() {
  [ -x "$bin" ] || { echo "$1: $bin is not built (make build)" >&2; exit 2; }
  work=$(mktemp -d)
  mkdir -p "$work/home"
  export HOME=$work/home QUILLMARK_DRIVE_C=$work/drive
  unset XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME
  eval "$("$root/tools/xvfb.sh" start)"
  export QM_WM=${DESK_WM:-openbox}
  qm_start_wm || exit 2
  [ -n "$QM_WM_PID" ] || { echo "$1: needs the $QM_WM window manager (make deps)" >&2; exit 2; }
  echo "== $1 on $DISPLAY under $QM_WM"
}

desk_short() { [ "${DESK_SHORT:-}" = 1 ]; }
desk_rounds() { echo $(($1 < ${DESK_ROUNDS:-$1} ? $1 : ${DESK_ROUNDS:-$1})); }

repeat_rounds() {
  local round=$1 rounds=$2 what=$3 how bad i
  shift 3
  for how in "$@"; do
    bad=0
    for ((i = 0; i < rounds; i++)); do "$round" "$how" || bad=$((bad + 1)); done
    check "${what//\{how\}/$how} ($bad did not)" test $bad = 0
  done
}

desk_probe() {
  probe=$root/build/bin/$1
  [ -x "$probe" ] || { echo "$probe is not built (make build)" >&2; exit 2; }
}
