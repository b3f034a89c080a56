#!/usr/bin/env bash
# The clipboard with another program (xclip), both ways, with a text of 2 MiB: far more than one
# request of the X connection carries, so both sides must use incremental transfers. xclip offers
# the text; the program pastes it into the name box (which has no length limit), a "Z" is typed
# after it, and the program copies the whole box; xclip must then read back exactly the text and
# the "Z". A short Chinese text makes the same round trip through the box's code page. An owner
# that never stops sending is given up on.
#
#   tests/desktop/clipboard.sh [path/to/quillmark]
set -uo pipefail
bin=${1:-}
source "$(dirname "$0")/lib.sh"
command -v xclip >/dev/null || { echo "clipboard.sh: xclip is missing (make deps)" >&2; exit 2; }
desk_begin clipboard

XCLIP_PID=
offer() {  # offer FILE: xclip owns the clipboard with FILE's bytes until someone else takes it
  xclip -quiet -selection clipboard -i <"$1" >/dev/null 2>&1 &
  XCLIP_PID=$!
  qm_wait offered "$1"
}
offered() { [ "$(xclip -o -selection clipboard 2>/dev/null | head -c 16)" = "$(head -c 16 "$1")" ]; }
clipboard_equals() { timeout 10 xclip -o -selection clipboard 2>/dev/null | cmp -s - "$1"; }

# round_trip NAME FILE: paste FILE's text into the name box, type Z, copy the box back.
round_trip() {
  local started expected=$work/$1.expected
  { cat "$2"; printf Z; } >"$expected"
  offer "$2" || return 1
  started=$(qm_now_ms)
  click_at "${QM_NAME[@]}"
  keys ctrl+a ctrl+v End
  type_text Z
  keys ctrl+a ctrl+c
  qm_wait clipboard_equals "$expected" || { echo "  the clipboard holds: $(xclip -o -selection clipboard 2>/dev/null | head -c 80)"; return 1; }
  echo "  (the round trip took $(($(qm_now_ms) - started)) ms)"
}

start_program "$bin" "$work/log" || finish

big=$work/big.txt
head -c 1572864 /dev/urandom | base64 -w0 >"$big"  # 2 MiB of text on one line
check "a 2 MiB text pasted from another program and copied back arrives whole ($(stat -c %s "$big") bytes)" \
  round_trip big "$big"
xclip_gone() { ! kill -0 "$XCLIP_PID" 2>/dev/null; }
check "the other program gave up the clipboard when ours took it" qm_wait xclip_gone

printf '\xe7\xbb\x8f\xe5\xba\xa6 35.123456' >"$work/small.txt"  # 经度 35.123456
check "a Chinese text makes the round trip" round_trip small "$work/small.txt"

kill "$XCLIP_PID" 2>/dev/null || true

# An owner that announces a gigabyte and keeps sending pieces for ever: the paste is given up
# within seconds and takes nothing, and the program goes on (it used to wait as long as the owner
# kept sending, frozen, its memory growing with every piece).
desk_probe selection_flood
"$probe" CLIPBOARD 60 >"$work/flood" 2>&1 &
FLOOD_PID=$!
flooding() { [ -s "$work/flood" ]; }
# The owner ends when it loses the selection, that is when the program copies. Until then nobody
# may read the clipboard: a reader would be fed by the owner for ever.
flood_gone() { ! kill -0 "$FLOOD_PID" 2>/dev/null; }
flood_refused() {
  click_at "${QM_NAME[@]}"
  keys ctrl+a ctrl+v
  type_text Q
  keys ctrl+a ctrl+c
  qm_wait flood_gone || { echo "  the program did not take the clipboard back"; return 1; }
  printf Q >"$work/q.expected"
  qm_wait clipboard_equals "$work/q.expected" ||
    { echo "  the clipboard holds: $(timeout 5 xclip -o -selection clipboard 2>/dev/null | head -c 80)"; return 1; }
}
qm_wait flooding || echo "  the flooding owner did not start"
check "a paste from an owner that never stops sending is given up, and typing goes on" flood_refused
kill "$FLOOD_PID" 2>/dev/null || true

stop_program
check "the program ends with exit code 0" test "$QM_EXIT" = 0
finish
