# Drives the real program on an X display with real input events (XTEST, through xdotool).
# Sourced by tests/desktop/lib.sh (so by every real-window test) and tools/run.sh. Needs DISPLAY,
# xdotool, xmodmap, xwininfo, xprop and ImageMagick, and the layout probe of the build
# (build/bin/layout_probe, or QM_LAYOUT_PROBE). Every step waits for a condition with a deadline
# (QM_TIMEOUT seconds, default 30) instead of sleeping for a fixed time, so a loaded machine makes
# it slower, not flaky.
#
#   qm_rect NAME                "LEFT TOP WIDTH HEIGHT" of the control NAME (as the window
#                               definition names it: 编辑框1, 按钮2, ...; the main window by its
#                               title, Quillmark): its client area in the window's client
#                               coordinates, unscaled
#   qm_geometry NAME            the same as WIDTHxHEIGHT+LEFT+TOP (ImageMagick's crop)
#   qm_middle NAME              "X Y", the middle of that area
#   QM_EDIT1, QM_EDIT2, QM_PREVIEW, QM_NAME, QM_SAVE
#                               (X Y) arrays: the middles of the two number boxes, the Preview
#                               button, the name box and the Save button
#   QM_EMPTY                    (X Y): a place of the window's background below the controls
#                               in the column of the entry boxes, where no control is
#   qm_start_wm                 starts the window manager QM_WM names (default openbox) when it is
#                               installed (and QM_WM is not "none") and waits until it manages
#                               the screen; sets QM_WM_PID (empty without)
#   qm_stop_wm                  stops it again
#   start_program BIN LOG       starts Quillmark, waits until its window is on the screen and has
#                               the keyboard focus; sets QM_PID, QM_WIN, QM_START_MS
#   fill_box X Y TEXT           clicks the entry box at client X, Y, selects all, types TEXT
#   stamp LONGITUDE LATITUDE NAME
#                               one stamping by mouse and keyboard: click each box, select all,
#                               type; click Preview; type the name; click Save; waits for the file
#   window_shot FILE            the window's client area as PNG
#   frame_shot FILE             the window with the desktop's frame (the client area without one)
#   stop_program                presses Esc and waits for the process to end; sets QM_EXIT
#   qm_desktop_dir              where "C:\Users\Administrator\Desktop" is on this machine

QM_TIMEOUT=${QM_TIMEOUT:-30}

# --- Where the controls are ----------------------------------------------------------------------

# The layout probe runs the program itself on the headless driver and prints where the window tree
# has put each control, once per session. It runs in a home of its own: the program keeps a record
# of its font there, and neither the user's nor a test's home should get one from this.
qm_read_layout() {
  local probe=${QM_LAYOUT_PROBE:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../../.." && pwd)/build/bin/layout_probe}
  [ -x "$probe" ] || { echo "$probe is not built (make build)" >&2; return 2; }
  local home layout name class rect
  home=$(mktemp -d)
  layout=$(env -u XDG_CACHE_HOME HOME="$home" "$probe")
  local status=$?
  rm -rf "$home"
  [ $status = 0 ] && [ -n "$layout" ] || { echo "$probe could not build the window ($status)" >&2; return 2; }
  declare -gA QM_LAYOUT=()
  while read -r name class rect; do QM_LAYOUT[$name]=$rect; done <<<"$layout"
}
qm_rect() {
  [ -n "${QM_LAYOUT[$1]:-}" ] || { echo "no control named $1 in the layout" >&2; return 1; }
  echo "${QM_LAYOUT[$1]}"
}
qm_geometry() {
  local left top width height
  read -r left top width height < <(qm_rect "$1") || return 1
  echo "${width}x$height+$left+$top"
}
qm_middle() {
  local left top width height
  read -r left top width height < <(qm_rect "$1") || return 1
  echo "$((left + width / 2)) $((top + height / 2))"
}

qm_read_layout || return 2
read -r -a QM_EDIT1 < <(qm_middle 编辑框1)
read -r -a QM_EDIT2 < <(qm_middle 编辑框2)
read -r -a QM_PREVIEW < <(qm_middle 按钮1)
read -r -a QM_NAME < <(qm_middle 编辑框3)
read -r -a QM_SAVE < <(qm_middle 按钮2)
# Halfway between the lowest control that reaches the entry boxes' column and the window's bottom.
qm_empty_place() {
  local x=${QM_EDIT1[0]} lowest=0 name left top width height
  for name in "${!QM_LAYOUT[@]}"; do
    [ "$name" != Quillmark ] || continue
    read -r left top width height <<<"${QM_LAYOUT[$name]}"
    [ "$x" -ge "$left" ] && [ "$x" -lt $((left + width)) ] && [ $((top + height)) -gt $lowest ] && lowest=$((top + height))
  done
  read -r left top width height <<<"${QM_LAYOUT[Quillmark]}"
  echo "$x $(((lowest + height) / 2))"
}
read -r -a QM_EMPTY < <(qm_empty_place)

qm_now_ms() { echo $(($(date +%s%N) / 1000000)); }

# qm_wait CMD...: runs CMD until it succeeds; false after QM_TIMEOUT seconds.
qm_wait() {
  local deadline=$(($(qm_now_ms) + QM_TIMEOUT * 1000))
  until "$@"; do
    [ "$(qm_now_ms)" -lt $deadline ] || return 1
    sleep 0.05
  done
}

# With QUILLMARK_DRIVE_C the whole drive is that folder; otherwise the profile's Desktop is the
# user's desktop folder: XDG_DESKTOP_DIR from user-dirs.dirs (read as the desktop's own xdg-user-dir
# reads it), else ~/Desktop.
qm_desktop_dir() {
  if [ -n "${QUILLMARK_DRIVE_C:-}" ]; then
    echo "${QUILLMARK_DRIVE_C%/}/Users/Administrator/Desktop"
    return
  fi
  local config=${XDG_CONFIG_HOME:-}
  [[ $config == /* ]] || config=$HOME/.config
  (
    unset XDG_DESKTOP_DIR
    # shellcheck disable=SC1091
    [ ! -f "$config/user-dirs.dirs" ] || . "$config/user-dirs.dirs"
    echo "${XDG_DESKTOP_DIR:-$HOME/Desktop}"
  )
}

# --- The window manager --------------------------------------------------------------------------

# QM_WM names the window manager: openbox (the default), xfwm4, metacity, icewm, kwin (kwin_x11
# with its Breeze frame), mutter, or none. The managers that want a D-Bus session (kwin, mutter,
# xfwm4's settings) get a private one of their own that the program never sees, so a test can
# still check what the program does without a session bus.
QM_WM_PID=
QM_WM_BUS_PID=
# (Matches are made on captured output: grep -q in a pipe could cut its writer short, and
# pipefail would take that for a failure.)
# Ready means managing: the check window the manager announces on the root names itself.
qm_wm_running() {
  local check
  check=$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null)
  [[ $check == *"window id # "* ]] || return 1
  [[ "$(xprop -id "${check##* }" _NET_SUPPORTING_WM_CHECK 2>/dev/null)" == *"${check##* }"* ]]
}

qm_wm_command() {
  case "${QM_WM:-openbox}" in
    openbox) echo "openbox --sm-disable" ;;
    xfwm4) echo "xfwm4 --compositor=off --sm-client-disable" ;;
    metacity) echo "metacity --sm-disable --no-composite" ;;
    icewm) echo "icewm" ;;
    kwin) echo "kwin_x11" ;;
    mutter) echo "mutter --x11 --sm-disable" ;;
    *) return 1 ;;
  esac
}

qm_start_wm() {
  QM_WM_PID=
  local command env=()
  [ "${QM_WM:-}" != none ] || return 0
  command=$(qm_wm_command) || { echo "unknown window manager: $QM_WM"; return 1; }
  command -v "${command%% *}" >/dev/null || return 0
  case "${QM_WM:-openbox}" in
    kwin | mutter | xfwm4)
      local bus
      bus=$(dbus-daemon --session --fork --nopidfile --print-address=1 --print-pid=1) || return 1
      QM_WM_BUS_PID=$(sed -n 2p <<<"$bus")
      env=(DBUS_SESSION_BUS_ADDRESS="$(sed -n 1p <<<"$bus")")
      ;;
  esac
  # kwin draws with Qt, which must use the X display rather than guess another platform; no
  # manager should take the machine's own desktop session for its own.
  env+=(QT_QPA_PLATFORM=xcb KDE_FULL_SESSION= XDG_CURRENT_DESKTOP=)
  # shellcheck disable=SC2086
  env "${env[@]}" $command >"${QM_WM_LOG:-/dev/null}" 2>&1 </dev/null &
  QM_WM_PID=$!
  qm_wait qm_wm_running || { echo "the window manager ${QM_WM:-openbox} did not start"; return 1; }
}

qm_stop_wm() {
  if [ -n "$QM_WM_PID" ]; then
    kill "$QM_WM_PID" 2>/dev/null || true
    wait "$QM_WM_PID" 2>/dev/null || true
    QM_WM_PID=
  fi
  [ -z "$QM_WM_BUS_PID" ] || kill "$QM_WM_BUS_PID" 2>/dev/null || true
  QM_WM_BUS_PID=
}

# --- The program ---------------------------------------------------------------------------------

qm_find_window() {
  # By process as well as by title: the window of a program that has just ended may linger.
  QM_WIN=$(xdotool search --all --pid "$QM_PID" --name '^Quillmark$' 2>/dev/null | head -n1 || true)
  [ -n "$QM_WIN" ] || ! kill -0 "$QM_PID" 2>/dev/null
}
qm_viewable() { [[ "$(xwininfo -id "$QM_WIN" 2>/dev/null)" == *"Map State: IsViewable"* ]]; }
qm_focused() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$QM_WIN" ]; }

# A window manager gives the new window the focus itself; without one, the test asks the server.
qm_focus() {
  if [ -z "$QM_WM_PID" ]; then
    xdotool windowfocus "$QM_WIN" 2>/dev/null || true
  else
    xdotool windowactivate "$QM_WIN" 2>/dev/null || true
  fi
  qm_focused
}

start_program() {
  local bin=$1 log=$2 launched
  launched=$(qm_now_ms)
  "$bin" >"$log" 2>&1 &
  QM_PID=$!
  QM_WIN=
  qm_wait qm_find_window && [ -n "$QM_WIN" ] || { echo "the program's window did not appear"; cat "$log"; return 1; }
  qm_wait qm_viewable || { echo "the program's window was never shown"; cat "$log"; return 1; }
  QM_START_MS=$(($(qm_now_ms) - launched))
  qm_wait qm_focus || { echo "the program's window did not get the keyboard focus"; return 1; }
}

# Input goes through XTEST, as from a real keyboard and mouse, to the focused window and the
# window under the pointer. The server keeps the order, so no step needs to wait for the last.
# (The pointer first goes a pixel aside: xdotool's --sync waits for a motion, and a move to where
# the pointer already is makes none, which would stall it for many seconds.)
click_at() {
  xdotool mousemove --window "$QM_WIN" $(($1 + 1)) "$2" mousemove --sync --window "$QM_WIN" "$1" "$2" click 1
}
keys() { xdotool key --delay 20 "$@"; }
type_text() {
  qm_map_keys "$1"
  LC_ALL=C.UTF-8 xdotool type --delay 20 "$1"
}

# fill_box X Y TEXT: clicks the entry box at X, Y, selects all it holds and types TEXT over it.
fill_box() {
  click_at "$1" "$2"
  keys ctrl+a
  type_text "$3"
}

# qm_offer SELECTION TEXT: another program (xclip) holds TEXT as the desktop's SELECTION
# (clipboard or primary). xclip's command returns before the server has heard that it took the
# selection, so input sent at once could reach the program first, and a copy the program made
# would then be taken over by xclip's late claim. This waits until the selection reads TEXT; TEXT
# must differ from what it held before (qm_marker makes one that does).
qm_offer() {
  printf '%s' "$2" | xclip -i -selection "$1" >/dev/null 2>&1
  qm_wait qm_selection_is "$1" "$2"
}
qm_selection_is() { [ "$(timeout 5 xclip -o -selection "$1" 2>/dev/null)" = "$2" ]; }
# qm_marker: sets QM_MARKER to a text no selection has held in this session.
QM_MARKS=0
qm_marker() {
  QM_MARKS=$((QM_MARKS + 1))
  QM_MARKER="marker $QM_MARKS"
}

# A character that no key produces gets a spare key code of its own, for the rest of the session.
# xdotool would map one just for the key press and take it back at once; a busy program reads
# the press only after that and gets no character at all.
declare -A QM_MAPPED_KEYS=()
qm_map_keys() {
  local LC_ALL=C.UTF-8 text=$1 ch i keycode keysym
  for ((i = 0; i < ${#text}; i++)); do
    ch=${text:i:1}
    [[ $ch == [[:ascii:]] || -n ${QM_MAPPED_KEYS[$ch]:-} ]] && continue
    # (awk reads to the end: leaving early would kill xmodmap with SIGPIPE, and pipefail with it.)
    keycode=$(xmodmap -pke | awk '$1 == "keycode" && NF == 3 && !found {print $2; found = 1}')
    [ -n "$keycode" ] || { echo "no spare key code left for $ch" >&2; return 1; }
    printf -v keysym 'U%04X' "'$ch"
    xmodmap -e "keycode $keycode = $keysym $keysym"
    QM_MAPPED_KEYS[$ch]=$keycode
  done
}

# qm_saved NAME MARKER: the file NAME.jpg is on the desktop, whole, and newer than MARKER.
qm_saved() {
  local file
  file="$(qm_desktop_dir)/$1.jpg"
  [ -f "$file" ] && [ "$file" -nt "$2" ] && [ "$(stat -c %s "$file")" = 574710 ]
}

stamp() {
  local marker
  marker=$(mktemp)
  # A file saved earlier under the same name must look older than the one about to be written.
  touch -d '-1 second' "$marker"
  fill_box "${QM_EDIT1[@]}" "$1"
  fill_box "${QM_EDIT2[@]}" "$2"
  click_at "${QM_PREVIEW[@]}"
  fill_box "${QM_NAME[@]}" "$3"
  click_at "${QM_SAVE[@]}"
  local status=0
  qm_wait qm_saved "$3" "$marker" || { echo "the program saved no file $(qm_desktop_dir)/$3.jpg"; status=1; }
  rm -f "$marker"
  return $status
}

window_shot() { import -window "$QM_WIN" "$1"; }

# The window manager puts our window into a frame window of its own (some nest it a level or two
# deeper): the ancestor just below the root.
qm_frame() {
  local window=$QM_WIN parent root
  root=$(xwininfo -root | awk '/Window id/ {print $4}')
  while [ -n "$QM_WM_PID" ]; do
    parent=$(xwininfo -children -id "$window" | awk '/Parent window id/ {print $4}')
    [ -n "$parent" ] && [ "$parent" != "$root" ] || break
    window=$parent
  done
  echo "$window"
}
frame_shot() { import -window "$(qm_frame)" "$1"; }

qm_ended() { ! kill -0 "$QM_PID" 2>/dev/null; }

# qm_wait_exit: waits for the program to end; sets QM_EXIT (its exit status, or "timeout").
qm_wait_exit() {
  if qm_wait qm_ended; then
    QM_EXIT=0
    wait "$QM_PID" || QM_EXIT=$?
  else
    kill "$QM_PID" 2>/dev/null || true
    wait "$QM_PID" 2>/dev/null || true
    QM_EXIT=timeout
  fi
  QM_PID=
}

stop_program() {
  keys Escape
  qm_wait_exit
}
