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

# The close button of the window manager's frame: every one here draws it as the square at the
# right end of the title bar, as high as the bar, so it is found from the frame extents.
close_button() {
  local left right top bottom x y width
  read -r left right top bottom < <(xprop -id "$QM_WIN" _NET_FRAME_EXTENTS | tr -d ',' | awk '/=/ {print $3, $4, $5, $6}')
  read -r x y width < <(xwininfo -id "$QM_WIN" | awk '/Absolute upper-left X/ {x = $4}
    /Absolute upper-left Y/ {y = $4} /^  Width/ {w = $2} END {print x, y, w}')
  xdotool mousemove --sync $((x + width + right - top / 2)) $((y - top / 2)) click 1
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
    button)
      # A frame that has only just appeared may not take clicks yet (mutter's): the user clicks
      # again, for as long as the program runs.
      local deadline=$(($(qm_now_ms) + QM_TIMEOUT * 1000))
      until close_button && QM_TIMEOUT=1 qm_wait qm_ended || [ "$(qm_now_ms)" -ge $deadline ]; do :; done
      ;;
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
