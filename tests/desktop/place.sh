#!/usr/bin/env bash
# The window on a desktop with a window manager (DESK_WM, openbox by default): its frame, as the
# desktop draws it, is centred on the screen; it offers no maximise button (the Motif hints) but
# still minimises and comes back; the desktop gets its icon at 16, 32 and 48 px; and when the
# window manager moves the window, the driver reports the client area's new place in screen
# coordinates (the SDL driver's smoke program prints what the layer would be told).
#
#   tests/desktop/place.sh [path/to/quillmark]
set -uo pipefail
bin=${1:-}
source "$(dirname "$0")/lib.sh"
smoke=$root/build/bin/sdl_driver_smoke
desk_begin place

read -r screen_w screen_h < <(xwininfo -root | awk '/^  Width/ {w = $2} /^  Height/ {h = $2} END {print w, h}')
geometry() { xwininfo -id "$1" | awk '/Absolute upper-left X/ {x = $4} /Absolute upper-left Y/ {y = $4}
  /^  Width/ {w = $2} /^  Height/ {h = $2} END {print x, y, w, h}'; }
within_one() { [ "$1" -ge -1 ] && [ "$1" -le 1 ]; }

# The frame as the user sees it: the client area widened by the frame extents the window manager
# announces (its frame window may also hold invisible borders for resizing, or shadows).
extents() { xprop -id "$QM_WIN" _NET_FRAME_EXTENTS | tr -d ',' | awk '/=/ {print $3, $4, $5, $6}'; }
has_extents() { [ -n "$(extents)" ]; }
frame_centred() {
  local x y w h left right top bottom
  read -r x y w h < <(geometry "$QM_WIN")
  read -r left right top bottom < <(extents)
  fx=$((x - left)) fy=$((y - top)) fw=$((w + left + right)) fh=$((h + top + bottom))
  within_one $((2 * fx + fw - screen_w)) && within_one $((2 * fy + fh - screen_h))
}

start_program "$bin" "$work/log" || finish
qm_wait has_extents
# A window manager that sets its frame only after mapping, or moves the window into place late,
# has until the deadline to get there.
qm_wait frame_centred
echo "  frame ${fw}x${fh} at $fx,$fy on a ${screen_w}x${screen_h} screen"
check "the frame is centred across" within_one $((2 * fx + fw - screen_w))
check "the frame is centred down" within_one $((2 * fy + fh - screen_h))

actions=$(xprop -id "$QM_WIN" _NET_WM_ALLOWED_ACTIONS)
check "the window manager offers no maximise" test "${actions/MAXIMIZE/}" = "$actions"
check "the window manager offers minimise" test "${actions/MINIMIZE/}" != "$actions"
read -r before_geometry < <(geometry "$QM_WIN")  # (for the fullscreen request below)

# By the window's state as the window manager records it: a compositing manager (mutter) keeps a
# minimised window mapped.
wm_state_is() { [[ "$(xprop -id "$QM_WIN" WM_STATE 2>/dev/null)" == *"window state: $1"* ]]; }
xdotool windowminimize "$QM_WIN"
check "the window minimises" qm_wait wm_state_is Iconic
xdotool windowactivate "$QM_WIN" 2>/dev/null
check "and comes back" qm_wait wm_state_is Normal

# WM_HINTS names no window group, or one that exists (a window manager looking up a group leader
# that is no window gets an X error).
group_is_sound() {
  local leader
  leader=$(xprop -id "$QM_WIN" WM_HINTS | awk '/group leader/ {print $NF}')
  [ -z "$leader" ] || xwininfo -id "$leader" >/dev/null 2>&1
}
check "WM_HINTS names no window group that does not exist" group_is_sound

# A fullscreen request from the window manager's side leaves the window as it is, where it was
# before it was minimised (once a window manager's animation of the restore has ended). The
# request for "above" after it comes back only once the window manager has handled both.
if command -v wmctrl >/dev/null; then
  wmctrl -i -r "$QM_WIN" -b add,fullscreen
  wmctrl -i -r "$QM_WIN" -b add,above
  net_state() { xprop -id "$QM_WIN" _NET_WM_STATE 2>/dev/null; }
  above() { [[ "$(net_state)" == *_NET_WM_STATE_ABOVE* ]]; }
  as_before() { [[ "$(net_state)" != *FULLSCREEN* ]] && [ "$(geometry "$QM_WIN")" = "$before_geometry" ]; }
  qm_wait above
  qm_wait as_before || echo "  now: $(geometry "$QM_WIN"), $(net_state)"
  check "a fullscreen request leaves the window as it was ($before_geometry)" as_before
  wmctrl -i -r "$QM_WIN" -b remove,above
else
  skip "fullscreen requests need wmctrl (make deps)"
fi

icons=$(xprop -id "$QM_WIN" _NET_WM_ICON | grep -o 'Icon ([0-9]* x [0-9]*)' | tr '\n' ' ')
check "the desktop has the icon at 16, 32 and 48 px ($icons)" \
  test "$icons" = "Icon (16 x 16) Icon (32 x 32) Icon (48 x 48) "
stop_program
check "the program ends with exit code 0" test "$QM_EXIT" = 0

if [ -x "$smoke" ]; then
  "$smoke" 30 >"$work/smoke.log" 2>&1 &
  smoke_pid=$!
  ready() { grep -q '^READY' "$work/smoke.log"; }
  smoke_window() { wid=$(xdotool search --name 'Quillmark smoke' 2>/dev/null | head -n1); [ -n "$wid" ]; }
  if qm_wait ready && qm_wait smoke_window; then
    # Asked of the window manager, which moves its frame and tells the window where it now is.
    xdotool windowmove "$wid" 100 80
    moved() {
      local x y
      read -r x y _ < <(geometry "$wid")
      grep -q "^EVENT Moved screen=$x,$y window=main" "$work/smoke.log"
    }
    check "a move by the window manager reaches the layer as the client area's new place" qm_wait moved
  else
    check "the smoke program starts" false
  fi
  kill -TERM "$smoke_pid" 2>/dev/null
  wait "$smoke_pid" 2>/dev/null
else
  skip "moves need the SDL driver's smoke program (make build)"
fi
finish
