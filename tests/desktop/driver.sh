#!/usr/bin/env bash
# The SDL driver on its own (probe/sdl_driver_smoke.cpp: one top-level window with a test picture,
# no layer above it, every input event printed), on a virtual X display without a window manager:
# real X input through xdotool must come out as the right virtual-key codes, typed characters and
# screen coordinates, and the screen must show the client part of the test picture (never the
# layer's own frame), at the right scale, also after the desktop window lost its pixels.
#
#   tests/desktop/driver.sh
#
# Two runs: a 24-bit screen at scale 1, and a 16-bit screen at scale 2 (QUILL_SCALE), which also
# takes the pixel-format conversion path. Prints the start-up time and peak memory of each run.
set -uo pipefail
source "$(dirname "$0")/lib.sh"
desk_probe sdl_driver_smoke
for tool in xdotool convert import; do
  command -v "$tool" >/dev/null || { echo "driver.sh: $tool is missing (make deps)" >&2; exit 2; }
done
work=$(mktemp -d)
log=$work/log

# The colour of one screen pixel of the screenshot, as RRGGBB.
pixel() { convert "$work/shot.png" -crop "1x1+$1+$2" -depth 8 txt:- | sed -n 2p | grep -o '#[0-9A-F]\{6\}' | tr -d '#'; }
logged() { grep -qE "$1" "$log"; }                # logged PATTERN: the probe printed such a line
ready() { logged '^READY' || ! kill -0 "$QM_PID" 2>/dev/null; }
exposes() { grep -c '^EVENT Expose window=main' "$log"; }

run() {  # run SCALE SCREEN
  local scale=$1 launched
  echo "== scale $scale on a $2 screen"
  eval "$(XVFB_SCREEN=$2 "$root/tools/xvfb.sh" start)"
  launched=$(date +%s%N)
  QUILL_SCALE=$scale "$probe" 20 >"$log" 2>"$work/err" &
  QM_PID=$!
  qm_wait ready
  if ! check "scale $scale: the probe gets its window up" logged '^READY'; then
    cat "$log" "$work/err"
    kill "$QM_PID" 2>/dev/null
    QM_PID=
    "$root/tools/xvfb.sh" stop "$QUILL_XVFB_PID"
    QUILL_XVFB_PID=
    return
  fi
  local client_x client_y wid
  read -r client_x client_y < <(awk '/^CLIENT/ {print $2, $3}' "$log")
  found() { wid=$(xdotool search --name 'Quillmark smoke' 2>/dev/null | head -n1); [ -n "$wid" ]; }
  qm_wait found

  # The desktop window covers the client area only, enlarged by the scale factor.
  local WIDTH HEIGHT X Y
  eval "$(xdotool getwindowgeometry --shell "$wid" | grep -E '^(X|Y|WIDTH|HEIGHT)=')"
  check "scale $scale: the window is the client area enlarged (${WIDTH}x$HEIGHT)" \
    test "${WIDTH}x$HEIGHT" = "$((478 * scale))x$((584 * scale))"
  check "scale $scale: the window is at the client origin enlarged ($X,$Y)" \
    test "$X,$Y" = "$((client_x * scale)),$((client_y * scale))"

  xdotool windowfocus --sync "$wid"
  xdotool mousemove --window "$wid" $((30 * scale)) $((40 * scale))
  qm_wait logged '^EVENT Activate window=main'
  xdotool type --delay 40 "1.5"
  xdotool key Tab
  # A click on client point (100, 200); a second quick one makes a double click.
  xdotool mousemove --window "$wid" $((100 * scale)) $((200 * scale)) click 1
  xdotool click --repeat 2 --delay 80 3
  # One press of each kind of key the program can meet, in a row (Num Lock is off on Xvfb, so
  # the keypad's 1 is End).
  xdotool key --delay 20 a shift+b Control_L Alt_L Left Up Right Down Home End Prior Next \
    Insert Delete BackSpace Return space F1 F12 minus comma period semicolon slash bracketleft \
    apostrophe grave backslash equal KP_Add KP_End Menu 0 9 z
  # Taking the desktop window's size away and giving it back loses SDL's pixels: the driver must
  # ask for a whole frame again (the probe presents everything on Expose). The server keeps the
  # order of events, so once the probe has seen the Escape pressed after that, it has seen the
  # Expose and presented the frame too.
  local before
  before=$(exposes)
  xdotool windowsize --sync "$wid" $((300 * scale)) $((300 * scale))
  xdotool windowsize --sync "$wid" "$WIDTH" "$HEIGHT"
  xdotool key Escape
  qm_wait logged '^EVENT KeyDown vk=0x1B'
  check "scale $scale: a resized desktop window asks for a whole frame ($before Expose before, $(exposes) after)" \
    test "$(exposes)" -gt "$before"
  import -window root "$work/shot.png"
  kill -TERM "$QM_PID"  # must come out as a close request, not end the probe by itself
  local status=0
  wait "$QM_PID" || status=$?
  QM_PID=
  check "scale $scale: SIGTERM ends the probe through a close request (exit code $status)" test $status = 0

  # Input: virtual-key codes, one Text event per typed character, screen coordinates.
  local sx=$((client_x + 100)) sy=$((client_y + 200))
  ordered() {
    tr '\n' ' ' <"$log" | grep -qE \
      'KeyDown vk=0x31 .*Text U\+0031 .*KeyDown vk=0xBE .*Text U\+002E .*KeyDown vk=0x35 .*Text U\+0035 .*KeyDown vk=0x09 .*MouseDown button=0 .*KeyDown vk=0x1B'
  }
  check "scale $scale: typed keys, their texts, Tab, the click and Escape, in order" ordered
  check "scale $scale: focusing the window activates it" logged "^EVENT Activate window=main"
  local keys want_keys
  keys=$(awk '/^EVENT KeyDown/ {sub("vk=", "", $3); printf "%s ", $3}' "$log")
  want_keys="0x41 0x10 0x42 0x11 0x12 0x25 0x26 0x27 0x28 0x24 0x23 0x21 0x22 0x2D 0x2E 0x08 0x0D 0x20 \
0x70 0x7B 0xBD 0xBC 0xBE 0xBA 0xBF 0xDB 0xDE 0xC0 0xDC 0xBB 0x6B 0x23 0x5D 0x30 0x39 0x5A "
  coded() { [[ $keys == *"$want_keys"* ]] || { echo "  key codes: got $keys"; return 1; }; }
  check "scale $scale: each kind of key has its virtual-key code, in order" coded
  check "scale $scale: a left click at client 100,200 is at screen $sx,$sy" \
    logged "^EVENT MouseDown button=0 screen=$sx,$sy window=main"
  check "scale $scale: and its release" logged "^EVENT MouseUp button=0 screen=$sx,$sy"
  check "scale $scale: a right click" logged "^EVENT MouseDown button=1 screen=$sx,$sy"
  check "scale $scale: SIGTERM is a close request" logged "^EVENT CloseRequest window=main"
  check "scale $scale: a round trip through the desktop clipboard" logged "^CLIPBOARD ok"
  check "scale $scale: the driver reports scale $scale" logged "SCALE $scale$"
  check "scale $scale: no Text event for Tab or Escape, no key without a code" \
    eval '! logged "^EVENT (Text U\+0009|Text U\+001B|KeyDown vk=0x00)"'

  # Screen: quarters of the client picture, the partly presented cyan square, the checkerboard
  # cells with sharp (nearest-neighbour) edges, and no magenta frame anywhere on the window.
  local checks=(
    "0 0 FF0000 the client corner shows the picture, not the frame"
    "50 100 FF0000 the top-left quarter"
    "400 100 00FF00 the top-right quarter"
    "50 500 0000FF the bottom-left quarter"
    "400 500 FFFFFF the bottom-right quarter"
    "20 20 00FFFF the square presented through a dirty rectangle"
    "477 583 FFFFFF the last client pixel"
  )
  local c cx cy want what got
  for c in "${checks[@]}"; do
    read -r cx cy want what <<<"$c"
    got=$(pixel $((X + cx * scale + scale - 1)) $((Y + cy * scale + scale - 1)))
    check "scale $scale: $what (pixel $cx,$cy is $got)" test "$got" = "$want"
  done
  # Checkerboard at client (200, 260), cells of 8: the last screen pixel of the first cell is
  # yellow and the very next one black.
  local edge=$((X + (200 + 8) * scale))
  check "scale $scale: the checkerboard's edge is sharp" \
    test "$(pixel $((edge - 1)) $((Y + 262 * scale)))/$(pixel $edge $((Y + 262 * scale)))" = FFFF00/000000
  # (grep reads to the end here: -q would close the pipe early and pipefail would hide the match.)
  local magenta
  magenta=$(convert "$work/shot.png" -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" -depth 8 txt:- | grep -c '#FF00FF')
  check "scale $scale: no magenta frame pixel reached the screen ($magenta did)" test "$magenta" = 0

  local first_ns
  first_ns=$(awk '/^FIRST_FRAME_NS/ {print $2}' "$log")
  echo "start to first frame: $(((first_ns - launched) / 1000000)) ms" \
    "($(awk '/^FIRST_FRAME_NS/ {print $4}' "$log") ms of it in main), peak RSS: $(awk '/^MAXRSS_KB/ {print $2}' "$log") KiB"
  "$root/tools/xvfb.sh" stop "$QUILL_XVFB_PID"
  QUILL_XVFB_PID=
}

run 1 1280x1024x24
run 2 2048x1536x16
finish
