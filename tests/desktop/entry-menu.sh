#!/usr/bin/env bash
# The entry boxes' right-click menu on a real desktop, under a window manager, with real X input.
#
# 1. A right click opens it at the pointer as a popup menu of the desktop (override-redirect, of
#    the popup-menu type): it is on the screen, and the program's window stays the active one.
# 2. Esc closes the menu and only the menu; the program goes on with its window active.
# 3. Shift+F10 and the Menu key open it at the caret.
# 4. A click outside it closes it, in the program's window or on the desktop.
# 5. All six items work: 全选 and 复制 reach the desktop's clipboard, 粘贴 brings it into another
#    box, 剪切, 撤消 and 删除 change what the box shows.
# 6. An item chosen by its letter (from the keyboard's menu and from the mouse's) types nothing.
#
#   tests/desktop/entry-menu.sh [path/to/quillmark]     DESK_KEEP=DIR keeps the work folder
set -uo pipefail
bin=${1:-}
source "$(cd "$(dirname "$0")" && pwd)/lib.sh"
for tool in xclip xprop xwininfo xdotool convert import; do
  command -v "$tool" >/dev/null || { echo "entry-menu.sh: $tool is missing (make deps)" >&2; exit 2; }
done
desk_begin entry-menu
start_program "$bin" "$work/log" || exit 1

# --- The menu window ------------------------------------------------------------------------------

# The top-level windows there were before any menu opened (the window manager's, the program's
# frame): no menu is among them, so looking for one passes them over.
declare -A BEFORE_MENUS=()
for w in $(xwininfo -root -children | awk '$1 ~ /^0x/ {print $1}'); do BEFORE_MENUS[$w]=1; done

# The program's viewable popup-menu window, if one is on the screen.
menu_window() {
  local w info
  for w in $(xwininfo -root -children | awk '$1 ~ /^0x/ {print $1}'); do
    [ -z "${BEFORE_MENUS[$w]:-}" ] || continue
    info=$(xprop -id "$w" _NET_WM_WINDOW_TYPE _NET_WM_PID 2>/dev/null)
    [[ $info == *_NET_WM_WINDOW_TYPE_POPUP_MENU* && $info == *"= $QM_PID"* ]] || continue
    [[ "$(xwininfo -id "$w" 2>/dev/null)" == *"Map State: IsViewable"* ]] || continue
    echo "$w"
    return
  done
}
menu_open() { MENU=$(menu_window); [ -n "$MENU" ]; }
menu_closed() { [ -z "$(menu_window)" ]; }

# MENU_X MENU_Y MENU_W MENU_H: where the open menu is on the screen.
menu_geometry() {
  local info
  info=$(xwininfo -id "$MENU")
  MENU_X=$(awk '/Absolute upper-left X/ {print $4}' <<<"$info")
  MENU_Y=$(awk '/Absolute upper-left Y/ {print $4}' <<<"$info")
  MENU_W=$(awk '/Width:/ {print $2}' <<<"$info")
  MENU_H=$(awk '/Height:/ {print $2}' <<<"$info")
}
override_redirect() { [[ "$(xwininfo -id "$MENU")" == *"Override Redirect State: yes"* ]]; }

# The items from the top: a 3-pixel frame, 撤消, a separator, 剪切 复制 粘贴 删除, a separator,
# 全选. The separators are 8 pixels high, so the six rows share the rest.
declare -A ROW=([undo]=0 [cut]=1 [copy]=2 [paste]=3 [delete]=4 [selectall]=5)
click_item() {
  menu_geometry
  local row=$(((MENU_H - 22) / 6)) n=${ROW[$1]} y
  y=$((3 + n * row + row / 2))
  [ "$n" -ge 1 ] && y=$((y + 8))
  [ "$n" -ge 5 ] && y=$((y + 8))
  xdotool mousemove --sync $((MENU_X + 30)) $((MENU_Y + y)) click 1
  qm_wait menu_closed
}

# --- The program's window -------------------------------------------------------------------------

hex_win() { printf '0x%x' "$QM_WIN"; }
still_active() {
  kill -0 "$QM_PID" 2>/dev/null && [ "$(xdotool getwindowfocus 2>/dev/null)" = "$QM_WIN" ] &&
    [[ "$(xprop -root _NET_ACTIVE_WINDOW)" == *"$(hex_win)"* ]]
}
client_origin() {
  local info
  info=$(xwininfo -id "$QM_WIN")
  CLIENT_X=$(awk '/Absolute upper-left X/ {print $4}' <<<"$info")
  CLIENT_Y=$(awk '/Absolute upper-left Y/ {print $4}' <<<"$info")
}
pointer() { eval "$(xdotool getmouselocation --shell)"; }

# (A pixel aside first, as click_at does: xdotool's --sync waits for a motion, and a move to where
# the pointer already is makes none.)
right_click_at() {
  xdotool mousemove --window "$QM_WIN" $(($1 + 1)) "$2" mousemove --sync --window "$QM_WIN" "$1" "$2" click 3
}

# The entry boxes inside their sunken edges, in client coordinates, and whether a box shows text.
EDIT2=$(qm_geometry 编辑框2)
box_shows_text() {
  window_shot "$work/box.png"
  local dark
  dark=$(convert "$work/box.png" -crop "$1" +repage -fill white +opaque 'rgb(0,0,0)' \
    -format '%[fx:int(w*h*(1-mean)+0.5)]' info:)
  [ "$dark" -gt 10 ]
}
box_empty() { ! box_shows_text "$1"; }

clipboard() { timeout 5 xclip -o -selection clipboard 2>/dev/null; }
clipboard_is() { [ "$(clipboard)" = "$1" ]; }

# --- 1. A right click ------------------------------------------------------------------------------

right_click_at "${QM_EDIT1[@]}"
check "a right click opens the menu on the screen" qm_wait menu_open
if [ -n "${MENU:-}" ]; then
  check "the menu is an override-redirect window of the popup-menu type" override_redirect
  menu_geometry
  pointer
  check "the menu opens at the pointer ($X,$Y; the menu at $MENU_X,$MENU_Y)" \
    test "$MENU_X,$MENU_Y" = "$X,$Y"
  import -window root "$work/menu.png"
  # The menu's face and its black item texts where the menu is, in what the screen shows.
  face=$(convert "$work/menu.png" -crop "${MENU_W}x${MENU_H}+${MENU_X}+${MENU_Y}" +repage \
    -fill black +opaque 'rgb(240,240,240)' -format '%[fx:mean]' info:)
  check "the screen shows the menu (face share $face)" awk -v f="$face" 'BEGIN { exit !(f > 0.6 && f < 0.97) }'
  check "the program's window stays active while the menu is open" still_active
fi

# --- 2. Esc ----------------------------------------------------------------------------------------
keys Escape
check "Esc closes the menu" qm_wait menu_closed
check "Esc leaves the program running with its window active" still_active
# Nothing below can be seen without the program.
kill -0 "$QM_PID" 2>/dev/null || finish

# --- 3. The keyboard --------------------------------------------------------------------------------
# (Sections 3 and 5 are the program's own business whatever the window manager: a short run
# leaves them out, and chooses items by letter from one way of opening the menu.)
if ! desk_short; then

client_origin
keyboard_menu() {  # keyboard_menu KEY: opens the menu of the first box with KEY, checks, closes it
  click_at "${QM_EDIT1[@]}"
  keys "$1"
  check "$1 opens the menu" qm_wait menu_open || return
  menu_geometry
  local left top width height right bottom
  read -r left top width height < <(qm_rect 编辑框1)
  right=$((CLIENT_X + left + width)) bottom=$((CLIENT_Y + top + height)) left=$((CLIENT_X + left)) top=$((CLIENT_Y + top))
  check "$1 places it at the caret in the box ($MENU_X,$MENU_Y in $left-$right x $top-$bottom)" \
    test "$MENU_X" -ge $left -a "$MENU_X" -lt $right -a "$MENU_Y" -ge $top -a "$MENU_Y" -lt $bottom
  check "the program's window stays active ($1)" still_active
  keys Escape
  check "Esc closes it again ($1)" qm_wait menu_closed
}
keyboard_menu shift+F10
keyboard_menu Menu
check "the program is still running after the keyboard menus" still_active
kill -0 "$QM_PID" 2>/dev/null || finish
fi

# --- 4. A click outside -----------------------------------------------------------------------------

right_click_at "${QM_EDIT1[@]}"
if check "the menu opens again" qm_wait menu_open; then
  xdotool mousemove --sync --window "$QM_WIN" "${QM_EMPTY[@]}" click 1
  check "a click outside closes it" qm_wait menu_closed
  check "the program's window stays active after the click outside" still_active
fi
# A click on the desktop itself puts the program in the background, and that closes the menu.
right_click_at "${QM_EDIT1[@]}"
if check "the menu opens once more" qm_wait menu_open; then
  xdotool mousemove --sync 20 20 click 1
  check "a click on the desktop outside the program closes it" qm_wait menu_closed
  check "the program is still running after the click on the desktop" kill -0 "$QM_PID"
  qm_wait qm_focus
fi

# --- 5. The items -----------------------------------------------------------------------------------
if ! desk_short; then

first_box="35.123456"
qm_marker
qm_offer clipboard "$QM_MARKER"
right_click_at "${QM_EDIT1[@]}" && qm_wait menu_open && click_item selectall
right_click_at "${QM_EDIT1[@]}" && qm_wait menu_open && click_item copy
check "全选 and 复制 put the box's text on the desktop's clipboard" qm_wait clipboard_is "$first_box"

right_click_at "${QM_NAME[@]}" && qm_wait menu_open && click_item selectall
right_click_at "${QM_NAME[@]}" && qm_wait menu_open && click_item paste
qm_marker
qm_offer clipboard "$QM_MARKER"
click_at "${QM_NAME[@]}"
keys ctrl+a ctrl+c
check "粘贴 brought it into the name box" qm_wait clipboard_is "$first_box"

right_click_at "${QM_EDIT2[@]}" && qm_wait menu_open && click_item selectall
right_click_at "${QM_EDIT2[@]}" && qm_wait menu_open && click_item cut
check "剪切 empties the box" qm_wait box_empty $EDIT2
check "剪切 put its text on the clipboard" qm_wait clipboard_is "115.123456"
right_click_at "${QM_EDIT2[@]}" && qm_wait menu_open && click_item undo
check "撤消 brings the text back" qm_wait box_shows_text $EDIT2
right_click_at "${QM_EDIT2[@]}" && qm_wait menu_open && click_item selectall
right_click_at "${QM_EDIT2[@]}" && qm_wait menu_open && click_item delete
check "删除 empties the box again" qm_wait box_empty $EDIT2
check "删除 leaves the clipboard alone" clipboard_is "115.123456"
check "the program's window is active after using the menu" still_active
fi

# --- 6. A key the menu takes types nothing ------------------------------------------------------------

# The name box holds exactly TEXT (read back through the clipboard; leaves it all selected).
name_holds() {
  click_at "${QM_NAME[@]}"
  keys ctrl+a ctrl+c
  qm_wait clipboard_is "$1"
}
# With the menu open by HOW (shift+F10, or a right click), the items' letters a (全选), c (复制) and
# p (粘贴) choose them, and none of them reaches the box as typing afterwards.
menu_letters() {
  local how=$1 key
  click_at "${QM_NAME[@]}"
  keys ctrl+a
  type_text second
  keys End
  for key in a c p; do
    # (Aside from where click_at left the pointer: a move to the same place makes no motion for
    # xdotool's --sync to wait for.)
    if [ "$how" = shift+F10 ]; then keys shift+F10; else right_click_at $((QM_NAME[0] + 6)) "${QM_NAME[1]}"; fi
    qm_wait menu_open || { check "the menu opens by $how" false; return; }
    keys "$key"
    qm_wait menu_closed
    check "$key in the menu opened by $how chooses its item and types nothing" name_holds second
  done
}
desk_short || menu_letters shift+F10
menu_letters right-click

keys Escape
check "Esc without a menu is the program's again: it ends" qm_wait qm_ended
finish
