#!/usr/bin/env bash
# The display going away under the program (its X server killed) ends the program at once, with
# exit code 1 and one line saying why: no crash on the way out, whether the loss comes while the
# program waits, while it takes typing, or while it follows the pointer. Each round has a display
# of its own, since every round ends one.
#
#   tests/desktop/display-lost.sh [path/to/quillmark]   LOST_ROUNDS=N repeats each way N times (3)
set -uo pipefail
bin=${1:-}
source "$(dirname "$0")/lib.sh"
desk_begin display-lost
rounds=${LOST_ROUNDS:-3}

# lost_round HOW: shows the program on a fresh display, keeps it busy HOW, kills the display;
# true when the program ended with 1 and said only that the display was lost.
lost_round() {
  local log=$work/log busy=
  if [ -z "$QUILL_XVFB_PID" ]; then
    eval "$("$root/tools/xvfb.sh" start)"
    qm_start_wm
  fi
  start_program "$bin" "$log" >/dev/null || return 1
  case $1 in
    typing) (while :; do xdotool type --delay 5 0123456789 2>/dev/null || exit; done) & busy=$! ;;
    pointing) (while :; do xdotool mousemove --window "$QM_WIN" 100 100 mousemove --window "$QM_WIN" 300 200 2>/dev/null || exit; done) & busy=$! ;;
  esac
  sleep 0.3
  kill -9 "$QUILL_XVFB_PID"
  wait "$QUILL_XVFB_PID" 2>/dev/null
  QUILL_XVFB_PID=
  qm_wait_exit
  [ -z "$busy" ] || { kill "$busy" 2>/dev/null; wait "$busy" 2>/dev/null; }
  qm_stop_wm
  if [ "$QM_EXIT" != 1 ] || [ "$(cat "$log")" != "quill: the connection to the display was lost; the program ends" ]; then
    echo "  $1: exit $QM_EXIT, standard error: $(head -c 300 "$log")"
    return 1
  fi
}

repeat_rounds lost_round "$rounds" "$rounds display losses while {how} end with exit code 1 and one line" \
  waiting typing pointing
finish
