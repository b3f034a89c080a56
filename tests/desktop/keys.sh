#!/usr/bin/env bash
# Keys with Alt or a Windows key held, typed on the real window through XTEST:
#   - Alt+7 in an entry box types nothing (a system character, which an entry box ignores), while
#     AltGr on a layout that has it still types (German: AltGr+Q is @);
#   - Super+Right on a focused radio box checks nothing (it is the desktop's shortcut); Right does.
# What a box holds is read back through the clipboard (select all, copy, xclip), which also tells
# when the program has handled every key sent before.
#
#   tests/desktop/keys.sh [path/to/quillmark]
set -uo pipefail
bin=${1:-}
source "$(dirname "$0")/lib.sh"
command -v xclip >/dev/null || { echo "keys.sh: xclip is missing (make deps)" >&2; exit 2; }
desk_begin keys

clipboard_is() { [ "$(xclip -o -selection clipboard 2>/dev/null)" = "$1" ]; }
# box_holds TEXT: the name box (编辑框3) holds exactly TEXT.
box_holds() {
  click_at "${QM_NAME[@]}"
  keys ctrl+a ctrl+c
  qm_wait clipboard_is "$1"
}
# sync MARK: every key sent before has been handled (the name box gets MARK and copies it).
sync() {
  click_at "${QM_NAME[@]}"
  keys ctrl+a
  type_text "$1"
  keys ctrl+a ctrl+c
  qm_wait clipboard_is "$1"
}
# Both radio boxes, in client coordinates: from the first one's top to the second one's bottom.
read -r r1_left r1_top r1_width _ < <(qm_rect 单选框1)
read -r _ r2_top _ r2_height < <(qm_rect 单选框2)
RADIOS=${r1_width}x$((r2_top + r2_height - r1_top))+$r1_left+$r1_top
radio_shot() { window_shot "$work/$1.png" && convert "$work/$1.png" -crop $RADIOS +repage "$work/$1-radios.png"; }
same() { [ "$(compare -metric AE "$work/$1-radios.png" "$work/$2-radios.png" null: 2>&1)" = 0 ]; }

start_program "$bin" "$work/log" || finish

click_at "${QM_NAME[@]}"
keys ctrl+a
type_text ab
keys alt+7
type_text c
check "Alt+7 in an entry box types nothing" box_holds abc

if command -v setxkbmap >/dev/null; then
  setxkbmap de
  click_at "${QM_NAME[@]}"
  keys ctrl+a
  xdotool keydown ISO_Level3_Shift key q keyup ISO_Level3_Shift
  # The program reads a key with the layout the server has when it gets to the key, so the
  # German layout stays until the box shows what the key typed.
  check "AltGr+Q on a German layout types @" box_holds @
  setxkbmap us
else
  skip "AltGr needs setxkbmap"
fi

# Tab from the name box reaches the first radio box, which checks it (as focus by keyboard does).
sync start
keys Tab
sync checked
radio_shot before
keys Tab super+Right
sync after-super
radio_shot super
check "Super+Right on a radio box checks nothing" same before super
keys Tab Right
sync after-right
radio_shot right
differ() { ! same "$@"; }
check "Right on a radio box checks the other one (the test sees a change)" differ before right

stop_program
check "the program ends with exit code 0" test "$QM_EXIT" = 0
finish
