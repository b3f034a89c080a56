#!/usr/bin/env bash
# Starting in a hostile home: whatever lies where the font record is remembered (a pipe, a link to
# a device, a huge file) the window still appears and Esc ends the program with 0; with no font
# known to fontconfig the program shows its fatal error box instead of a window without text, ends
# with -1, names the font package on standard error and saves nothing.
set -uo pipefail
source "$(dirname "$0")/lib.sh"
desk_begin hostile_start.sh

record=$HOME/.cache/quillmark/default-font
log=$work/program.log

# starts_and_closes: the window appears, Esc ends the program, and the record left behind is a
# regular file again. (The exit code of a close is the close test's concern.)
starts_and_closes() {
  start_program "$bin" "$log" || return 1
  stop_program
  [ "$QM_EXIT" != timeout ] || { echo "Esc did not end the program"; cat "$log"; return 1; }
  [ -f "$record" ] && [ ! -L "$record" ] || { echo "the record was not rewritten"; ls -l "$record"; return 1; }
}

fresh_record_folder() { rm -rf "$HOME/.cache/quillmark" && mkdir -p "$HOME/.cache/quillmark"; }

fresh_record_folder
mkfifo "$record"
check "a pipe in place of the font record: the window appears" starts_and_closes

fresh_record_folder
ln -s /dev/zero "$record"
check "a link to /dev/zero in place of the font record: the window appears" starts_and_closes

fresh_record_folder
printf '/' >"$record" && truncate -s 300M "$record"
check "a 300 MB file in place of the font record: the window appears" starts_and_closes

# --- No usable font ------------------------------------------------------------------------------

nofont=$work/nofont
mkdir -p "$nofont/cache"
cat >"$nofont/fonts.conf" <<EOF
<?xml version="1.0"?>
<fontconfig><cachedir>$nofont/fc-cache</cachedir></fontconfig>
EOF

# The box is found by its title in the window tree (xdotool does not match names in UTF-8).
box=
find_box() {
  box=$(xwininfo -root -tree 2>/dev/null | awk '/ "错误": / {print $1; exit}')
  [ -n "$box" ] || qm_ended
}
main_window_shown() { [ -n "$(xdotool search --all --pid "$QM_PID" --name '^Quillmark$' 2>/dev/null || true)" ]; }

FONTCONFIG_FILE=$nofont/fonts.conf XDG_CACHE_HOME=$nofont/cache "$bin" >"$log" 2>&1 &
QM_PID=$!
shown_box=false shown_window=false
if qm_wait find_box && [ -n "$box" ]; then
  shown_box=true
  main_window_shown && shown_window=true
  # The box's one button takes Return once the box has the keyboard.
  xdotool windowactivate --sync "$box" 2>/dev/null || true
  keys Return
fi
qm_wait_exit

check "without a font the error box is on the desktop" $shown_box
check "without a font no main window is shown" test $shown_window = false
check "without a font the program ends with -1 (255; got $QM_EXIT)" test "$QM_EXIT" = 255
check "standard error names the package to install" grep -q 'install the package fonts-wqy-zenhei' "$log"
# The record of the background's decoded pixels, which the picture box may write before the font
# is looked for, is the program's own file, not a Save.
saved=$(find "$QUILLMARK_DRIVE_C" -type f ! -name background.pixels 2>/dev/null | wc -l)
check "without a font nothing is saved ($saved files)" test "$saved" = 0

finish
