# Typing Chinese with a real input method into the real window: the checks that ime-ibus.sh (ibus
# with ibus-libpinyin) and ime-fcitx5.sh (fcitx5 with its pinyin) share. Each of those sets IM and
# sources this file. The input method runs in a D-Bus session of its own, with its configuration
# in the private HOME, on the script's own display: the program and it meet nowhere else.
#
#   1. Pinyin typed into the name box shows there as it is composed, underlined; the candidate
#      window opens just below the caret and follows it as the composition grows; Space commits
#      你好 into the box, which then shows it as typed text; Preview and Save write 你好.jpg.
#   2. Esc while composing cancels the composition, and the program goes on (Esc alone closes it).
#   3. Keys the input method takes reach nothing else: Left, a digit and Enter while composing
#      leave the box's caret alone and type no digit; Space while composing on the focused Save
#      button saves nothing; Ctrl+A while composing leaves no Ctrl held.
#   4. A composition longer than SDL's short event buffer shows whole, and commits whole.
#   5. An input method that answers a key later than SDL waits for (300 ms) still has the key to
#      itself: the letters are composed, not typed as well; Esc cancels, and the window stays.
#   6. In a coordinate box a Chinese commit is refused.
#   7. The candidate window is below the caret after the window moved, and at a scale of 2.
#
# What a box holds is read through the clipboard (Ctrl+A, Ctrl+C, xclip); the composition, the
# caret and the candidate window are found on the screen (a window shot, xwininfo).
#
#   DESK_KEEP=DIR keeps the work folder, with composition.png: the name box while composing, with
#   the candidate window under it.
set -uo pipefail
bin=${1:-}
source "$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/lib.sh"
for tool in xclip xdotool python3 dconf dbus-daemon; do
  command -v "$tool" >/dev/null || { echo "$IM: $tool is missing (make deps)" >&2; exit 2; }
done
# Room for the window at a scale of 2.
export XVFB_SCREEN=2560x1600x24
IME_PID= IME_BUS_PID=
ime_cleanup() {
  if [ -n "$IME_PID" ]; then
    # The input method's engine and panel are its children, in its process group.
    kill -- -"$IME_PID" 2>/dev/null || true
    wait "$IME_PID" 2>/dev/null || true
  fi
  [ -z "$IME_BUS_PID" ] || kill "$IME_BUS_PID" 2>/dev/null || true
  desk_cleanup
}
trap ime_cleanup EXIT
desk_begin "$IM"
[ -z "${IME_TIMING:-}" ] || source "$IME_TIMING"
# The session bus, its log kept with the rest of the work folder.
bus=$(dbus-daemon --session --fork --nopidfile --print-address=1 --print-pid=1 2>"$work/bus.log") || exit 2
export DBUS_SESSION_BUS_ADDRESS=${bus%%$'\n'*}
IME_BUS_PID=${bus##*$'\n'}
# The panel draws with GTK, which would start the accessibility bus for nobody.
export NO_AT_BRIDGE=1

# --- The input method ----------------------------------------------------------------------------
# Configured through files in the private HOME, started, and waited for until it answers on the
# session bus with its Chinese engine chosen.

ime_ready() {
  case $IM in
    ibus) [ "$(ibus engine 2>/dev/null)" = libpinyin ] ;;
    fcitx5)
      dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.GetNameOwner string:org.freedesktop.portal.Fcitx >/dev/null 2>&1
      ;;
  esac
}
# The engine is on for the program's input context (fcitx5 reports the focused context's state: 2).
ime_active() {
  case $IM in
    ibus) ime_ready ;;
    fcitx5) [ "$(fcitx5-remote 2>/dev/null)" = 2 ] && [ "$(fcitx5-remote -n 2>/dev/null)" = pinyin ] ;;
  esac
}

# The input method runs ahead of the other programs on the machine, as it does on a desktop where
# the person typing is what the processor serves: SDL gives it 300 ms to answer each key, and a key
# answered later is one the program must sort out itself (section 5 checks that it does). (Without
# root, nice says so in ime.log and starts the input method at the usual priority.)
ime_start() {
  local config=$HOME/.config
  case $IM in
    ibus)
      # ibus reads its engine list through dconf: a key file compiled into the user database.
      mkdir -p "$config/dconf" "$work/dconf"
      printf '[desktop/ibus/general]\npreload-engines=[%s]\nengines-order=[%s]\n' "'libpinyin'" "'libpinyin'" \
        >"$work/dconf/ibus"
      dconf compile "$config/dconf/user" "$work/dconf" || return 1
      setsid nice -n -10 ibus-daemon --panel=/usr/libexec/ibus-ui-gtk3 --emoji-extension=disable >"$work/ime.log" 2>&1 &
      export XMODIFIERS=@im=ibus
      ;;
    fcitx5)
      mkdir -p "$config/fcitx5"
      printf '[Groups/0]\nName=Default\nDefault Layout=us\nDefaultIM=pinyin\n\n[Groups/0/Items/0]\nName=keyboard-us\n\n[Groups/0/Items/1]\nName=pinyin\n\n[GroupOrder]\n0=Default\n' \
        >"$config/fcitx5/profile"
      # On in every program from the start, as a user who chose it would have it.
      printf '[Behavior]\nActiveByDefault=True\nShareInputState=All\n' >"$config/fcitx5/config"
      # Only the parts the test needs: its D-Bus front end, the X connection, the panel, pinyin.
      setsid nice -n -10 fcitx5 --disable=all --enable=dbus,dbusfrontend,xcb,classicui,pinyin,punctuation,pinyinhelper,keyboard ${IME_VERBOSE:-} \
        >"$work/ime.log" 2>&1 &
      export XMODIFIERS=@im=fcitx
      ;;
  esac
  IME_PID=$!
  qm_wait ime_ready
}

# --- What the screen shows -----------------------------------------------------------------------

S=1  # the scale factor of the running program
# What the last look at the screen found (composed); nothing yet.
UNDER=0 CARET_X=0 CARET_Y=0 CAND="0 0 0 0"
# The inside of the name box's sunken edge: client x, y, width, height, unscaled.
read -r -a NAME_BOX < <(qm_rect 编辑框3)

# inside X Y W H: the inside of a box (unscaled client coordinates) as a crop geometry in the
# window shot's pixels.
inside() { echo "$(($3 * S))x$(($4 * S))+$(($1 * S))+$(($2 * S))"; }

# underline SHOT X Y W H: the longest horizontal run of dark pixels inside a box in a window shot,
# as "LENGTH RIGHT ROW" in the shot's pixels (its length, the column just right of it, its row);
# a glyph's strokes are shorter than a character.
underline() {
  local shot=$1 x=$(($2 * S)) y=$(($3 * S))
  shift
  convert "$shot" -crop "$(inside "$@")" +repage -depth 8 ppm:- | python3 -c '
import sys
data = sys.stdin.buffer.read()
fields, at = [], 0
while len(fields) < 4:
    while data[at:at + 1].isspace(): at += 1
    start = at
    while not data[at:at + 1].isspace(): at += 1
    fields.append(data[start:at])
w, h, pixels = int(fields[1]), int(fields[2]), data[at + 1:]
best = (0, 0, 0)
for row in range(h):
    run = 0
    for col in range(w):
        i = 3 * (row * w + col)
        run = run + 1 if pixels[i] + pixels[i + 1] + pixels[i + 2] < 200 else 0
        if run > best[0]: best = (run, col + 1, row)
print(best[0], best[1] + int(sys.argv[1]), best[2] + int(sys.argv[2]))' "$x" "$y"
}

# The candidate window: the input method's own top-level window that is showing, at least as wide
# as a few candidates; "X Y WIDTH HEIGHT" on the screen.
candidate_window() {
  local id info
  for id in $(xdotool search --onlyvisible --classname "$([ "$IM" = ibus ] && echo ibus-ui-gtk3 || echo fcitx)" 2>/dev/null); do
    info=$(xwininfo -id "$id" 2>/dev/null) || continue
    awk '/Absolute upper-left X/ {x = $4} /Absolute upper-left Y/ {y = $4} /^  Width/ {w = $2} /^  Height/ {h = $2}
      END {if (w >= 100) print x, y, w, h; else exit 1}' <<<"$info" && return 0
  done
  return 1
}
window_origin() { xwininfo -id "$QM_WIN" | awk '/Absolute upper-left X/ {x = $4} /Absolute upper-left Y/ {y = $4} END {print x, y}'; }

# The program's window as it is on the screen; none once the program has gone (import would
# wait for someone to pick a window with the mouse).
shot() { kill -0 "$QM_PID" 2>/dev/null && timeout 10 import -window "$QM_WIN" "$1"; }

# composed [MIN]: the name box shows a composition underlined over at least MIN pixels (two
# letters: 8); sets UNDER (its length), CARET_X, CARET_Y (where it ends, on the screen) and
# CAND (the candidate window), read from one look at the screen.
composed() {
  local min=${1:-$((8 * S))} shot=$work/shot.png length right row ox oy
  shot "$shot" || return 1
  read -r length right row < <(underline "$shot" "${NAME_BOX[@]}")
  [ "$length" -ge "$min" ] || return 1
  CAND=$(candidate_window) || return 1
  read -r ox oy < <(window_origin)
  UNDER=$length CARET_X=$((ox + right)) CARET_Y=$((oy + row))
}
plain() {  # the name box shows no composition
  local shot=$work/shot.png length rest
  shot "$shot" && read -r length rest < <(underline "$shot" "${NAME_BOX[@]}") && [ "$length" -lt $((8 * S)) ]
}
# below_caret: the candidate window's top-left corner is just below the caret's foot (the line
# under the composition), and at the caret sideways.
below_caret() {
  local x y
  read -r x y _ <<<"$CAND"
  [ $((y - CARET_Y)) -ge 0 ] && [ $((y - CARET_Y)) -le $((6 * S)) ] &&
    [ $((x - CARET_X)) -ge $((-4 * S)) ] && [ $((x - CARET_X)) -le $((4 * S)) ]
}
where() { echo "  caret's foot at $CARET_X,$CARET_Y; candidate window at ${CAND// /,}"; }
composed_below_caret() { composed && below_caret; }
# ibus's candidate window takes a new caret place only when its own size changes next: told of
# the caret after it laid out the candidates of a key, it stays where the caret was (a character
# behind) until then. Turning to the next page of candidates and back lays it out anew where the
# program said the caret is; fcitx5's window goes there at once.
lay_out_candidates() { qm_wait composed >/dev/null && keys Page_Down Page_Up; }
candidates_shown() { candidate_window >/dev/null; }
candidates_gone() { ! candidates_shown; }

clipboard_is() { [ "$(timeout 5 xclip -o -selection clipboard 2>/dev/null)" = "$1" ]; }
# holds X Y TEXT: the box at client X, Y holds exactly TEXT (the click leaves a composition alone
# only where none is open).
holds() {
  click_at "$1" "$2"
  qm_marker
  qm_offer clipboard "$QM_MARKER"
  keys ctrl+a ctrl+c
  qm_wait clipboard_is "$3" || { echo "  the box holds $(timeout 5 xclip -o -selection clipboard 2>/dev/null)"; return 1; }
}
# empty_box X Y: clicks the box and empties it.
empty_box() { click_at "$1" "$2"; keys ctrl+a BackSpace; }
pinyin() { xdotool type --delay 30 "$1"; }

# --- 1. Composing in the name box ------------------------------------------------------------------

ime_start || { echo "$IM did not start"; cat "$work/ime.log"; finish; }
start_program "$bin" "$work/log" || finish
qm_wait ime_active || { echo "$IM is not on for the program"; finish; }
# An input method loads its dictionaries with the first key, which may take longer than SDL
# waits for its answer (300 ms; section 5 checks what the program makes of that). One
# composition, cancelled, before the checks, so that they start with the input method ready.
empty_box "${QM_NAME[@]}"
pinyin n
qm_wait candidates_shown
keys Escape
qm_wait candidates_gone
empty_box "${QM_NAME[@]}"

empty_box "${QM_NAME[@]}"
pinyin ni
check "the first syllable shows in the name box, underlined" qm_wait composed
first_x=$CARET_X
lay_out_candidates
check "the candidate window opens just below the caret" qm_wait composed_below_caret
where
read -r first_cand _ <<<"$CAND"
pinyin hao
lay_out_candidates
followed() { composed && [ "$CARET_X" -gt "$first_x" ] && below_caret && [ "${CAND%% *}" -gt "$first_cand" ]; }
check "the composition grows in the box, and the candidate window follows the caret" qm_wait followed
where
# The composition and the candidate window, for a person to look at.
read -r ox oy < <(window_origin)
import -window root -crop "420x140+$((ox + 300))+$((oy + 200))" +repage "$work/composition.png" 2>/dev/null

keys space
check "Space commits and the box shows the result without the underline" qm_wait plain
box_shot() { shot "$work/window.png" && convert "$work/window.png" -crop "$(inside "${NAME_BOX[@]}")" +repage "$1"; }
box_shot "$work/committed.png"
check "the commit put 你好 into the name box" holds "${QM_NAME[@]}" 你好
# The box shows the result as it shows the same text pasted, the caret after it: the composition
# left nothing behind (the caret may be in another phase of its blink).
looks_like() {
  local changed
  box_shot "$work/now.png"
  changed=$(compare -metric AE "$1" "$work/now.png" null: 2>&1)
  [ "${changed%%.*}" -le $((24 * S)) ] || { echo "  $changed pixels differ"; return 1; }
}
empty_box "${QM_NAME[@]}"
keys ctrl+v  # the clipboard holds 你好, copied from the box by the check above
check "the box after the commit looks as it does with the text pasted" qm_wait looks_like "$work/committed.png"
marker=$(mktemp)
touch -d '-1 second' "$marker"
click_at "${QM_PREVIEW[@]}"
click_at "${QM_SAVE[@]}"
check "Save writes 你好.jpg" qm_wait qm_saved 你好 "$marker"

# --- 2. Esc while composing ------------------------------------------------------------------------

click_at "${QM_NAME[@]}"
keys End
box_shot "$work/before-esc.png"
pinyin ma
qm_wait composed >/dev/null
keys Escape
check "Esc while composing cancels the composition, and the box looks as it did" qm_wait looks_like "$work/before-esc.png"
check "the program keeps running, the box's text as it was" holds "${QM_NAME[@]}" 你好

# --- 3. Keys the input method takes ----------------------------------------------------------------

# Left, a digit (the second candidate) and Enter (the letters as they are) while composing: the
# box's caret stays at the end, and no digit is typed.
click_at "${QM_NAME[@]}"
keys End
pinyin ni
qm_wait composed >/dev/null
keys Left Right 2
pinyin ma
keys Left Return
# (The box's text is read on each try; a failed check says what it held last.)
BOX_TEXT=
name_box_text() {
  click_at "${QM_NAME[@]}"
  keys ctrl+a ctrl+c
  BOX_TEXT=$(timeout 5 xclip -o -selection clipboard 2>/dev/null)
}
box_becomes() { qm_wait "$1" || { echo "  the box holds $BOX_TEXT"; return 1; }; }
# Reading the text selects it all, and a commit that arrives after that would replace it (a
# loaded machine delays the input method's commits): read only once the input method is done, no
# candidates shown and the box unchanged for half a second (but for the caret's blink).
settled() {
  local changed
  candidates_gone || { echo "cand $(date +%T.%N) $(candidate_window)" >>$work/settle.log; return 1; }
  box_shot "$work/settle-a.png" || return 1
  sleep 0.5
  box_shot "$work/settle-b.png" || return 1
  changed=$(compare -metric AE "$work/settle-a.png" "$work/settle-b.png" null: 2>&1)
  echo "changed $(date +%T.%N) $changed" >>$work/settle.log
  [ "${changed%%.*}" -le $((24 * S)) ]
}
ends_well() { settled && name_box_text && [[ $BOX_TEXT == 你好*ma && $BOX_TEXT != *2* ]]; }
check "Left, a digit and Enter while composing go to the input method only" box_becomes ends_well

# Space while composing on the focused Save button is the input method's: what was saved under
# the name 111 there must not exist; a Space after it, not composing, saves 222.
empty_box "${QM_NAME[@]}"
pinyin 111
keys shift+Tab
pinyin ni
qm_wait candidates_shown
keys space
qm_wait candidates_gone
keys Tab ctrl+a
pinyin 222
keys shift+Tab space
touch -d '-1 second' "$marker"
qm_wait qm_saved 222 "$marker"
check "Space while composing on the Save button saves nothing" test ! -e "$(qm_desktop_dir)/111.jpg"

# Ctrl+A while composing: where the input method takes the release of Ctrl, no Ctrl may stay
# held (every later letter would be a shortcut, and the input method would stop composing).
empty_box "${QM_NAME[@]}"
pinyin 12
pinyin ni
qm_wait composed >/dev/null
keys ctrl+a Escape
pinyin hao
keys space
# (What Ctrl+A itself does is the input method's choice: ibus takes it, fcitx5 lets it select.)
ends_with_a_character() {
  local LC_ALL=C.UTF-8
  settled && name_box_text && [[ -n $BOX_TEXT && ${BOX_TEXT: -1} != [[:ascii:]] ]]
}
check "after Ctrl+A while composing the input method composes and commits again" box_becomes ends_with_a_character

# --- 4. A long composition -------------------------------------------------------------------------

empty_box "${QM_NAME[@]}"
pinyin "$IME_LONG"
inner=$((NAME_BOX[2] * S))
check "a composition of over 32 bytes shows whole, across the box" qm_wait composed $((inner - 12 * S))
keys Return
check "and commits whole" eval 'qm_wait settled && holds "${QM_NAME[@]}" "$IME_LONG"'

# --- 5. An input method that answers late ---------------------------------------------------------
# SDL gives the input method 300 ms to answer a key and then passes the key on as typed; the input
# method, when it comes to it, takes the key all the same. Stopped for 0.8 s, it answers late:
# the letters typed meanwhile must be composed only, and an Esc that cancels a composition must
# not also close the window.
ime_stalled() {
  kill -STOP "$IME_PID"
  "$@"
  sleep 0.8
  kill -CONT "$IME_PID"
}
empty_box "${QM_NAME[@]}"
ime_stalled pinyin ni
qm_wait composed >/dev/null
keys space
check "letters typed while the input method is stalled are composed, not typed as well" \
  eval 'qm_wait settled && holds "${QM_NAME[@]}" 你'
empty_box "${QM_NAME[@]}"
pinyin ni
qm_wait composed >/dev/null
ime_stalled keys Escape
cancelled() { kill -0 "$QM_PID" 2>/dev/null && plain && candidates_gone; }
check "Esc while composing, answered late, cancels the composition and leaves the window open" qm_wait cancelled

# --- 6. A coordinate box -------------------------------------------------------------------------

empty_box "${QM_EDIT1[@]}"
pinyin zhong
keys space
pinyin 7
check "a coordinate box refuses a Chinese commit" holds "${QM_EDIT1[@]}" 7

# --- 7. Where the candidate window opens -----------------------------------------------------------

# Asked of the window manager, which moves the frame and tells the window.
xdotool windowmove "$QM_WIN" 900 500
moved_there() { [ "$(window_origin)" != "$ox $oy" ]; }
qm_wait moved_there
empty_box "${QM_NAME[@]}"
pinyin nihao
lay_out_candidates
check "after the window moved, the candidate window opens below the caret" qm_wait composed_below_caret
where
keys Escape
qm_wait plain
stop_program

export QUILL_SCALE=2
start_program "$bin" "$work/log-scaled" || finish
unset QUILL_SCALE
S=2
qm_wait ime_active
click_at $((QM_NAME[0] * S)) $((QM_NAME[1] * S))
keys ctrl+a BackSpace
pinyin nihao
lay_out_candidates
check "at a scale of 2 the candidate window opens below the caret" qm_wait composed_below_caret
where
keys Escape
qm_wait plain
stop_program
check "the program ends with exit code 0" test "$QM_EXIT" = 0
finish
