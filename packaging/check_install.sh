#!/usr/bin/env bash
# Installs the build into a temporary staging folder (DESTDIR) under a prefix and checks that a
# Linux desktop would find everything: the program on the prefix's bin, the menu entry that starts
# it by that name, the icon the entry names in the hicolor theme at the sizes a menu asks for, the
# software-centre description, the manual page, and the screen-reader module where the program
# looks for it (lib/quillmark beside its bin).
#
#   packaging/check_install.sh [BUILD_DIR] [PREFIX]     (defaults: build, /usr/local)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
prefix=${2:-/usr/local}
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT

DESTDIR=$stage cmake --install "$build" --prefix "$prefix" >/dev/null
top=$stage$prefix
passed=0 failed=0
check() {  # check DESCRIPTION COMMAND...
  local what=$1; shift
  if "$@"; then passed=$((passed + 1)); echo "ok: $what"; else failed=$((failed + 1)); echo "FAIL: $what"; fi
}
entry=$top/share/applications/quillmark.desktop
icons=$top/share/icons/hicolor
key() { sed -n "s/^$1=//p" "$entry"; }

check "the program is $prefix/bin/quillmark and executable" test -x "$top/bin/quillmark"
check "the menu entry is in share/applications" test -f "$entry"
check "it is an application entry that starts quillmark without a terminal" \
  test "$(head -n1 "$entry")/$(key Type)/$(key Exec)/$(key Terminal)" = "[Desktop Entry]/Application/quillmark/false"
for size in 16 32 48 256; do
  check "its icon is a $size x $size PNG in the hicolor theme under the name it gives" \
    test "$(key Icon)/$(identify -format '%m %wx%h' "$icons/${size}x$size/apps/$(key Icon).png" 2>/dev/null)" \
    = "quillmark/PNG ${size}x$size"
done
check "the 48 px icon is the one the window carries" \
  cmp -s "$icons/48x48/apps/quillmark.png" "$root/assets/embed/icon.png"
check "the metainfo names the menu entry" \
  grep -q '<launchable type="desktop-id">quillmark.desktop</launchable>' "$top"/share/metainfo/*.metainfo.xml
check "the manual page is man1/quillmark.1" test -f "$top/share/man/man1/quillmark.1"
check "the screen-reader module is lib/quillmark/quillmark-atk.so" test -f "$top/lib/quillmark/quillmark-atk.so"
check "nothing else is installed" test "$(find "$stage" -type f | wc -l)" = 9
echo "$passed passed, $failed failed"
[ $failed = 0 ]
