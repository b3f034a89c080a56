#!/usr/bin/env bash
# A screen reader's view of the real window over AT-SPI, in a D-Bus session of its own: the
# accessible tree with every control's role, name, states and relations; a coordinate typed with
# X input and read back; the name set through the editable-text interface; Preview pressed through
# its action, heard as the overlay labels' name changes; Save pressed the same way, with the file
# it writes; a radio box's action running its handler; the extents on a desktop scaled by two, and
# by the factor the window is shown at where the desktop's setting would not fit the screen.
# Controls are found through the tree, and where they should be from the program's layout, never
# by copied coordinates.
#
#   tests/desktop/access.sh [path/to/quillmark]
set -uo pipefail
ACCESS_ARGS=("$@")
here=$(cd "$(dirname "$0")" && pwd)
source "$here/probe/dbus_session.sh"
access_session access
bin=${1:-}
source "$here/lib.sh"
# A screen large enough that the window at twice its size still fits: a window that would not fit
# is shown at the largest factor that does (scale.sh).
export XVFB_SCREEN=2560x1600x24
desk_begin access
atspi() { /usr/bin/python3 "$here/probe/atspi_probe.py" "$@"; }

start_program "$bin" "$work/log" || { check "the program starts" false; finish; }
# The client area's place on the screen, as the X server has it.
origin=$(xwininfo -id "$QM_WIN" | awk '/Absolute upper-left [XY]/ {printf "%s ", $4}')
# shellcheck disable=SC2086
check "the accessible tree shows every control as a screen reader needs it" atspi tree $origin $(qm_rect 按钮1)

# Typed with the keyboard and mouse, read back by the screen reader.
read -r x y < <(atspi center 经度 entry)
xdotool mousemove --sync "$x" "$y" click 1
keys ctrl+a
type_text 39.9042
check "a longitude typed with X input is read back through AT-SPI" atspi text 经度 39.9042
check "the latitude set through the editable-text interface" atspi settext 纬度 116.4074
check "the name set through the editable-text interface" atspi settext 文件名 读屏测试
check "a text inserted with a length past its end goes in whole, and nothing after it" \
  atspi insert 纬度 8 5 1000000 116.40745

check "Preview pressed through its action is heard as the overlay labels' new names" atspi preview
marker=$(mktemp)
touch -d '-1 second' "$marker"
atspi click 保存 "push button"
check "Save pressed through its action writes the file" qm_wait qm_saved 读屏测试 "$marker"
rm -f "$marker"

atspi click 精度保留5位 "radio button"
check "a radio box's action checks it" atspi checked 精度保留5位
# A text set acts as a paste: the box keeps what its limit leaves room for.
atspi settext 经度 1 >/dev/null
check "and runs its handler: the longitude box now takes 8 characters" atspi settext 经度 123456789 12345678

stop_program
check "the program ends with exit code 0" test "$QM_EXIT" = 0
check "and says nothing on standard error" test ! -s "$work/log"

# On a desktop scaled by two, the extents are the desktop's pixels. Scaled by three, the window
# would not fit the screen and is shown at twice its size: the extents follow it.
for setting in 2 3; do
  QUILL_SCALE=$setting start_program "$bin" "$work/log" || { check "the program starts at scale $setting" false; finish; }
  origin=$(xwininfo -id "$QM_WIN" | awk '/Absolute upper-left [XY]/ {printf "%s ", $4}')
  # shellcheck disable=SC2086
  check "at scale $setting a node's extents are twice as large, where it is on the screen" \
    atspi place $origin 2 $(qm_rect 按钮1)
  stop_program
done
finish
