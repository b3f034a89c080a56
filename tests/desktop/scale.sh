#!/usr/bin/env bash
# The desktop's scale setting enlarges the window by the nearest whole factor: Xft.dpi from the
# X resource database (as desktops set it with xrdb), GDK_SCALE, and QUILL_SCALE above all, as
# far as the window still fits the screen's work area. The client area is 478 x 584 pixels
# unscaled.
#
#   tests/desktop/scale.sh [path/to/quillmark]
set -uo pipefail
bin=${1:-}
source "$(dirname "$0")/lib.sh"
command -v xrdb >/dev/null || { echo "scale.sh: xrdb is missing (make deps)" >&2; exit 2; }
export XVFB_SCREEN=2560x1600x24
desk_begin scale

client_size() { xwininfo -id "$QM_WIN" | awk '/^  Width/ {w = $2} /^  Height/ {h = $2} END {print w "x" h}'; }

# run_case FACTOR DPI [VARIABLE=VALUE...]: with Xft.dpi at DPI and the variables set for the
# program, its window comes up FACTOR times its size.
run_case() {
  local factor=$1 dpi=$2 size variable started=0
  shift 2
  echo "Xft.dpi: $dpi" | xrdb -override
  for variable in "$@"; do export "${variable?}"; done
  start_program "$bin" "$work/log" >/dev/null || started=$?
  for variable in "$@"; do unset "${variable%%=*}"; done
  [ $started = 0 ] || return 1
  size=$(client_size)
  stop_program
  [ "$size" = "$((478 * factor))x$((584 * factor))" ] || { echo "  client area $size"; return 1; }
}

check "Xft.dpi 96: factor 1" run_case 1 96
check "Xft.dpi 163 (1.7): factor 2" run_case 2 163
check "Xft.dpi 144 (1.5): factor 2" run_case 2 144
check "Xft.dpi 120 (1.25): factor 1" run_case 1 120
check "GDK_SCALE=2 over Xft.dpi 96: factor 2" run_case 2 96 GDK_SCALE=2
check "QUILL_SCALE=1 over Xft.dpi 192: factor 1" run_case 1 192 QUILL_SCALE=1

# --- A factor that fits ---------------------------------------------------------------------------
# The setting is the largest factor used: where the window, frame and all, would not fit the work
# area at it, the largest whole factor at which it does is used (at least 1), and the frame opens
# inside the screen where its title bar and buttons can be reached.

# on_screen SIZE: a fresh display of that size (and the window manager on it) for what follows.
on_screen() {
  qm_stop_wm
  "$root/tools/xvfb.sh" stop "$QUILL_XVFB_PID"
  eval "$(XVFB_SCREEN=$1 "$root/tools/xvfb.sh" start)"
  qm_start_wm
}
frame_inside() {
  local x y w h left right top bottom sw sh
  read -r x y w h < <(xwininfo -id "$QM_WIN" | awk '/Absolute upper-left X/ {x = $4} /Absolute upper-left Y/ {y = $4}
    /^  Width/ {w = $2} /^  Height/ {h = $2} END {print x, y, w, h}')
  read -r left right top bottom < <(xprop -id "$QM_WIN" _NET_FRAME_EXTENTS | tr -d ',' | awk '/=/ {print $3, $4, $5, $6}')
  read -r sw sh < <(xwininfo -root | awk '/^  Width/ {w = $2} /^  Height/ {h = $2} END {print w, h}')
  FRAME="at $((x - left)),$((y - top)), ${w}x${h} inside; screen ${sw}x${sh}"
  [ $((x - left)) -ge 0 ] && [ $((y - top)) -ge 0 ] && [ $((x + w + right)) -le "$sw" ] &&
    [ $((y + h + bottom)) -le "$sh" ]
}
# fit_case FACTOR DPI: the window comes up FACTOR times its size, its frame inside the screen.
fit_case() {
  echo "Xft.dpi: $2" | xrdb -override
  start_program "$bin" "$work/log" >/dev/null || return 1
  local size status=0
  size=$(client_size)
  qm_wait frame_inside || { echo "  frame $FRAME"; status=1; }
  stop_program
  [ "$size" = "$((478 * $1))x$((584 * $1))" ] || { echo "  client area $size"; status=1; }
  return $status
}

on_screen 1920x1080x24
check "1920x1080 at Xft.dpi 144: factor 1, the frame inside the screen" fit_case 1 144
on_screen 1280x800x24
check "1280x800 at Xft.dpi 192: factor 1, the frame inside the screen" fit_case 1 192
finish
