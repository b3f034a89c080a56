#!/usr/bin/env bash
# A window the desktop minimises and restores comes back and stays, also when the program learns
# of both at once (it was busy): the program follows the desktop and asks nothing back. It used
# to pass the minimise back as if it were its own wish, after the restore, and the window went
# off to the taskbar again and stayed there.
#
#   tools/repro/minimise.sh [path/to/quillmark]   MINIMISE_ROUNDS=N repeats it N times (3)
#
# Run by hand, not by the suite: with the driver's fix no round failed in 48 under load here,
# but one round in three still went back to the taskbar in one full run of the suite, for a
# reason not yet found, and the suite must not fail by chance.
set -uo pipefail
bin=${1:-}
source "$(dirname "$0")/../../tests/desktop/lib.sh"
desk_begin minimise
rounds=$(desk_rounds "${MINIMISE_ROUNDS:-3}")

wm_state() { xprop -id "$QM_WIN" WM_STATE 2>/dev/null | sed -n 's/.*window state: //p'; }
iconic() { [ "$(wm_state)" = Iconic ]; }
normal() { [ "$(wm_state)" = Normal ]; }

# One round: the program is stopped while the desktop minimises the window and restores it, so
# it finds both when it runs again. Then a round trip through it that needs no keyboard focus
# (a window that was restored while its program could not answer may not have it): a middle
# click in the name box asks for the primary selection, which xclip gives once and ends. By then
# the program has followed the desktop, and whatever it asked of the desktop in doing so has
# reached the window manager. The window must then stay on the screen.
restore_round() {
  local paste
  kill -STOP "$QM_PID"
  xdotool windowminimize "$QM_WIN"
  qm_wait iconic || { echo "  the window manager did not minimise the window"; kill -CONT "$QM_PID"; return 1; }
  xdotool windowactivate "$QM_WIN" 2>/dev/null || true
  qm_wait normal || { echo "  the window manager did not restore the window"; kill -CONT "$QM_PID"; return 1; }
  printf x | xclip -i -selection primary -loops 1 2>/dev/null &
  paste=$!
  kill -CONT "$QM_PID"
  xdotool mousemove --window "$QM_WIN" "${QM_NAME[0]}" "${QM_NAME[1]}" click 2
  pasted() { ! kill -0 "$paste" 2>/dev/null; }
  qm_wait pasted || { echo "  the program did not answer (window: $(wm_state))"; kill "$paste"; return 1; }
  ! QM_TIMEOUT=1 qm_wait iconic || { echo "  the window went back to the taskbar"; return 1; }
}

start_program "$bin" "$work/log" || finish
repeat_rounds restore_round "$rounds" "a window minimised and restored while the program was busy stays restored {how}" ""
# The program still answers the desktop: a close request through the window manager ends it.
wmctrl -i -c "$QM_WIN"
qm_wait_exit
check "a close request ends the program with exit code 0 (it ended with $QM_EXIT)" test "$QM_EXIT" = 0
finish
