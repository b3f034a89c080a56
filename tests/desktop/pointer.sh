#!/usr/bin/env bash
# The pointer's shape on the desktop follows the class cursor of the window under it, as the
# XFixes extension of the X server reports it: the I-beam over the entry boxes, the arrow over
# buttons and the picture.
#
#   tests/desktop/pointer.sh [path/to/quillmark]
set -uo pipefail
bin=${1:-}
source "$(dirname "$0")/lib.sh"
desk_probe pointer_probe
desk_begin pointer

# shape_at X Y WANT: with the pointer at client (X, Y), the server shows the cursor named WANT.
shape_named() { [ "$("$probe" | cut -d' ' -f1)" = "$1" ]; }
shape_at() {
  xdotool mousemove --sync --window "$QM_WIN" "$1" "$2"
  qm_wait shape_named "$3" || { echo "  the pointer at $1,$2 is: $("$probe")"; return 1; }
}

start_program "$bin" "$work/log" || finish
read -r -a picture < <(qm_middle 图片框1)
xdotool mousemove --sync --window "$QM_WIN" "${picture[@]}"
if [ -z "$("$probe" | cut -d' ' -f1)" ]; then
  skip "the desktop's cursors have no names here (no cursor theme: make deps installs one)"
else
  check "the arrow over the picture" shape_at "${picture[@]}" left_ptr
  check "the I-beam over the first entry box" shape_at "${QM_EDIT1[@]}" xterm
  check "the arrow over the Preview button" shape_at "${QM_PREVIEW[@]}" left_ptr
  check "the I-beam over the name box" shape_at "${QM_NAME[@]}" xterm
  check "the arrow over the window's background" shape_at "${QM_EMPTY[@]}" left_ptr
fi
stop_program
check "the program ends with exit code 0" test "$QM_EXIT" = 0
finish
