#!/usr/bin/env bash
# Closing is clean every time: the program ends with exit code 0 and writes nothing to standard
# error, whichever way it is closed and however the desktop's messages fall around the close.
# The race that once ended about one close in eight with an X error is a matter of timing, so
# each way of closing is repeated many times, with input arriving right before the close.
#
#   tests/desktop/close.sh [path/to/quillmark]   CLOSE_ROUNDS=N repeats each way N times (20)
set -uo pipefail
bin=${1:-}
source "$(dirname "$0")/lib.sh"
desk_begin close
rounds=$(desk_rounds "${CLOSE_ROUNDS:-20}")

# The close button of openbox's frame: right of the caption, measured from the frame's top-right.
close_button() {
  local frame x y w
  frame=$(qm_frame)
  eval "$(xdotool getwindowgeometry --shell "$frame")"
  xdotool mousemove --sync $((X + WIDTH - 10)) $((Y + 10)) click 1
}

# close_round HOW: starts the program, stirs some input, closes it HOW; true when it ended with 0
# and said nothing.
close_round() {
  local log=$work/log
  start_program "$bin" "$log" >/dev/null || return 1
  # Pointer motion and a key right before the close keep the desktop's messages flowing while
  # the window goes away, which is when the old wake-up message found it gone.
  xdotool mousemove --window "$QM_WIN" 200 200 mousemove --window "$QM_WIN" 210 205
  case $1 in
    esc) keys Escape ;;
    altf4) keys alt+F4 ;;
    button) close_button ;;
  esac
  qm_wait_exit
  if [ "$QM_EXIT" != 0 ] || [ -s "$log" ]; then
    echo "  $1: exit $QM_EXIT, standard error: $(head -c 300 "$log")"
    return 1
  fi
}

repeat_rounds close_round "$rounds" "$rounds closes by {how} end with exit code 0 and nothing on standard error" \
  esc altf4 button
finish
