#!/usr/bin/env bash
# Selecting with the mouse in the entry boxes on a real desktop, with real X input.
#
# 1. Two quick single clicks in two boxes 32 pixels apart are two clicks, not a double click: the
#    second box's text stays unselected (the desktop's own click count would call it a double
#    click). Repeated, since it depends on how quickly the clicks come.
# 2. A double click selects the word under it, also right after a single click in another box.
#    (The number boxes take only a number, which is one word.)
# 3. Dragging past a box's right edge and holding the mouse still goes on scrolling, so the
#    selection reaches the end of a long text.
# 4. What is selected becomes the desktop's primary selection; the middle button pastes another
#    program's where it is pressed.
#
# What is selected is read through the desktop's clipboard (Ctrl+C, then xclip).
#
#   tests/desktop/entry-mouse.sh [path/to/quillmark]     DESK_KEEP=DIR keeps the work folder
set -uo pipefail
bin=${1:-}
source "$(cd "$(dirname "$0")" && pwd)/lib.sh"
for tool in xclip xdotool; do
  command -v "$tool" >/dev/null || { echo "entry-mouse.sh: $tool is missing (make deps)" >&2; exit 2; }
done
desk_begin entry-mouse
start_program "$bin" "$work/log" || exit 1

clipboard() { timeout 5 xclip -o -selection clipboard 2>/dev/null; }
clipboard_is() { [ "$(clipboard)" = "$1" ]; }
# selected_is TEXT: Ctrl+C copies TEXT. nothing_selected: Ctrl+C copies nothing, and the marker
# put on the clipboard first stays.
selected_is() {
  qm_marker
  qm_offer clipboard "$QM_MARKER"
  keys ctrl+c
  qm_wait clipboard_is "$1"
}
nothing_selected() {
  qm_marker
  qm_offer clipboard "$QM_MARKER"
  keys ctrl+c
  QM_TIMEOUT=2 qm_wait clipboard_is "$QM_MARKER"
}
fill_box() {  # fill_box X Y TEXT
  click_at "$1" "$2"
  keys ctrl+a
  type_text "$3"
}

# The two number boxes' middles are 32 pixels apart. All three boxes have the same columns: 24
# pixels into the text is the fourth character of the numbers and the word "cd" of "ab cd"; 2
# pixels in is before the first character, and 4 pixels short of the right edge is after the
# end of "ab cd".
read -r box_left _ box_width _ < <(qm_rect 编辑框3)
word_x=$((box_left + 24)) text_start=$((box_left + 2)) text_after=$((box_left + box_width - 4))
# Past the box's right edge, and past the window's.
read -r _ _ window_width _ < <(qm_rect Quillmark)
past_edge=$((window_width + 82))
y1=${QM_EDIT1[1]} y2=${QM_EDIT2[1]}
second_box="115.123456"

# --- 1. Two boxes, two clicks ----------------------------------------------------------------------

attempts=8 selected=0 slowest=0
for ((i = 0; i < attempts; i++)); do
  xdotool mousemove --sync --window "$QM_WIN" "${QM_EMPTY[@]}" click 1  # an empty place: the clicks start afresh
  sleep 0.6
  started=$(qm_now_ms)
  xdotool mousemove --sync --window "$QM_WIN" $word_x "$y1" click 1 mousemove --sync --window "$QM_WIN" $word_x "$y2" click 1
  took=$(($(qm_now_ms) - started))
  [ $took -le $slowest ] || slowest=$took
  nothing_selected || selected=$((selected + 1))
done
check "quick clicks in two boxes select nothing ($selected of $attempts selected; the slowest pair took $slowest ms)" \
  test $selected = 0

# --- 2. Double clicks -------------------------------------------------------------------------------

fill_box "${QM_NAME[@]}" "ab cd"
sleep 0.6
xdotool mousemove --sync --window "$QM_WIN" $word_x "${QM_NAME[1]}" click --repeat 2 --delay 80 1
check "a double click selects the word" selected_is "cd"
sleep 0.6
xdotool mousemove --sync --window "$QM_WIN" $word_x "$y1" click 1 \
  mousemove --sync --window "$QM_WIN" $word_x "$y2" click --repeat 2 --delay 80 1
check "a double click right after a click in another box selects the number" selected_is "$second_box"

# --- 3. Holding a drag past the edge -----------------------------------------------------------------

long="abcdefghijklmnopqrstuvwxyz0123456789ABCDEFGHIJ"
fill_box "${QM_NAME[@]}" "$long"
keys Home
sleep 0.6
xdotool mousemove --sync --window "$QM_WIN" $text_start "${QM_NAME[1]}" mousedown 1
xdotool mousemove --sync --window "$QM_WIN" $past_edge "${QM_NAME[1]}"
# The mouse now stands still, past the right edge, with the button held.
# The selection grows while the test watches, so every look copies it afresh.
copied_is() { keys ctrl+c; clipboard_is "$1"; }
selects_to_the_end() { QM_TIMEOUT=15 qm_wait copied_is "$long"; }
check "holding the drag past the edge scrolls the selection to the end of the text" selects_to_the_end
xdotool mouseup 1
check "the selection stays when the button goes up" selected_is "$long"

# --- 4. The primary selection ------------------------------------------------------------------------

primary_is() { [ "$(timeout 5 xclip -o -selection primary 2>/dev/null)" = "$1" ]; }
fill_box "${QM_NAME[@]}" "ab cd"
sleep 0.6
xdotool mousemove --sync --window "$QM_WIN" $word_x "${QM_NAME[1]}" click --repeat 2 --delay 80 1
check "the word a double click selects is the desktop's primary selection" qm_wait primary_is "cd"
# Another program's selection, pasted with the middle button at the end of the text.
qm_offer primary xyz
xdotool mousemove --sync --window "$QM_WIN" $text_after "${QM_NAME[1]}" click 2
keys ctrl+a
check "a middle click pastes the primary selection where it was pressed" selected_is "ab cdxyz"

check "the program is still running" kill -0 "$QM_PID"
stop_program
finish
