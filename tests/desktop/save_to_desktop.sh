#!/usr/bin/env bash
# The real program, as a new user runs it: no drive variable, a private HOME whose desktop folder
# (named by user-dirs.dirs) is 桌面 and does not exist yet. Save must land there; a file another
# program holds open with a plain open() must be kept byte for byte; and where this machine lets the
# test mount a small file system, a Save that does not fit must leave the earlier picture whole.
set -uo pipefail
source "$(dirname "$0")/lib.sh"

desk_begin "save to the user's desktop"
unset QUILLMARK_DRIVE_C
mkdir -p "$HOME/.config"
printf 'XDG_DESKTOP_DIR="$HOME/桌面"\n' >"$HOME/.config/user-dirs.dirs"
desktop=$HOME/桌面
drive=$HOME/.local/share/quillmark/drive_c
small_disk=
trap '[ -z "$small_disk" ] || umount "$small_disk" 2>/dev/null; desk_cleanup' EXIT

set_name() { fill_box "${QM_NAME[@]}" "$1"; }
preview() {
  fill_box "${QM_EDIT1[@]}" "$1"
  fill_box "${QM_EDIT2[@]}" "$2"
  click_at "${QM_PREVIEW[@]}"
}
# save_and_settle NAME: Save under NAME, then under ..\settleN, which lands in the drive's own
# profile folder (".." from the desktop goes up in the drive), and wait for that file: the program
# handles clicks in order, so by then the first Save has been handled, whatever it did.
settled=0
save_and_settle() {
  settled=$((settled + 1))
  set_name "$1"
  click_at "${QM_SAVE[@]}"
  set_name "..\\settle$settled"
  click_at "${QM_SAVE[@]}"
  qm_wait test -s "$drive/Users/Administrator/settle$settled.jpg"
}
desktop_holds() { [ "$(cd "$desktop" && ls -A | paste -sd ' ')" = "$*" ]; }

start_program "$bin" "$work/log" || finish
check "qm_desktop_dir names the user's desktop" test "$(qm_desktop_dir)" = "$desktop"
check "the first Save lands on the desktop 桌面, made for it" stamp 39.904211 116.407395 修改的GPS
check "the file is the 574,710-byte BMP of the picture" test "$(head -c2 "$desktop/修改的GPS.jpg")" = BM
check "the drive folder's Desktop is a link to the desktop" \
  test "$(readlink "$drive/Users/Administrator/Desktop")" = "$desktop"
cp "$desktop/修改的GPS.jpg" "$work/first.jpg"

# Another program has the picture open, without any lock.
exec 3<"$desktop/修改的GPS.jpg"
preview 40.111111 117.222222
check "a Save under a held name ends" save_and_settle 修改的GPS
exec 3<&-
check "the held file is kept byte for byte" cmp -s "$work/first.jpg" "$desktop/修改的GPS.jpg"
check "once let go, the file is saved anew" stamp 40.111111 117.222222 修改的GPS
check "the new picture differs from the first" test "$(cmp -s "$work/first.jpg" "$desktop/修改的GPS.jpg"; echo $?)" = 1
check "the desktop holds the one file, no hidden leftovers" desktop_holds 修改的GPS.jpg
stop_program

# A full disk: the desktop is a 520 KiB file system holding an earlier picture of 297,002 bytes.
if [ "$(id -u)" = 0 ] && mkdir -p "$HOME/small" && mount -t tmpfs -o size=520k tmpfs "$HOME/small" 2>/dev/null; then
  small_disk=$HOME/small
  printf 'XDG_DESKTOP_DIR="$HOME/small"\n' >"$HOME/.config/user-dirs.dirs"
  desktop=$small_disk
  head -c 297002 /dev/urandom >"$work/earlier.jpg"
  cp "$work/earlier.jpg" "$desktop/GPS.jpg"
  start_program "$bin" "$work/log" || finish
  preview 41.333333 118.444444
  check "a Save that does not fit on the disk ends" save_and_settle GPS
  check "the earlier picture is kept byte for byte" cmp -s "$work/earlier.jpg" "$desktop/GPS.jpg"
  check "nothing else is left on the full disk" desktop_holds GPS.jpg
  stop_program
  umount "$small_disk" && small_disk=
else
  skip "a full disk: mounting a small tmpfs needs root and a machine that permits it"
fi
finish
