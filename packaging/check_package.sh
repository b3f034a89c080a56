#!/usr/bin/env bash
# Builds the Debian package from a release build tree and checks it as a user's machine would.
#
#   packaging/check_package.sh [BUILD_DIR]      (default: build)
#
# Always: the file list and the Depends line of the unpacked package, and the distribution's own
# checkers on it (lintian, desktop-file-validate, appstreamcli) when they are installed.
# As root, besides: installs the package with apt, starts the installed program on a virtual
# display with a private HOME, stamps once, checks the saved file, removes the package again and
# finds nothing of it left on the machine. A quillmark package that was installed before is left
# alone (that part is skipped).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
bin=/usr/bin/quillmark
source "$root/tests/desktop/lib.sh"

deb=$("$root/packaging/build_deb.sh" "$build")
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
echo "== the package $(basename "$deb")"

scratch=$(mktemp -d)
unpacked=$scratch/root
installed_by_us=
package_cleanup() {
  rm -rf "$scratch"
  desk_cleanup
  # A failed check must not leave the package on the machine.
  if [ -n "$installed_by_us" ]; then apt_get purge quillmark >/dev/null 2>&1 || true; fi
}
trap package_cleanup EXIT
# quiet CMD...: runs CMD, and shows what it printed only when it fails.
quiet() {
  local out status=0
  out=$("$@" 2>&1) || status=$?
  [ $status = 0 ] || echo "$out"
  return $status
}
# (The lock timeout waits for another apt run on the same machine to finish.)
apt_get() { DEBIAN_FRONTEND=noninteractive quiet apt-get -o DPkg::Lock::Timeout=600 -y "$@"; }

# --- What is in it -------------------------------------------------------------------------------
dpkg-deb -x "$deb" "$unpacked"
field() { dpkg-deb -f "$deb" "$1"; }
expected_files="/usr/bin/quillmark
/usr/lib/quillmark/quillmark-atk.so
/usr/share/applications/quillmark.desktop
/usr/share/doc/quillmark/changelog.gz
/usr/share/doc/quillmark/copyright
/usr/share/icons/hicolor/16x16/apps/quillmark.png
/usr/share/icons/hicolor/256x256/apps/quillmark.png
/usr/share/icons/hicolor/32x32/apps/quillmark.png
/usr/share/icons/hicolor/48x48/apps/quillmark.png
/usr/share/man/man1/quillmark.1.gz
/usr/share/metainfo/org.example.Quillmark.metainfo.xml"
check "it holds exactly the program, its screen-reader module, the menu entry, four icons, the metainfo, the manual and the two documents" \
  test "$(cd "$unpacked" && find . -type f -printf '/%P\n' | LC_ALL=C sort)" = "$expected_files"
check "it is quillmark $version for this machine's architecture" \
  test "$(field Package) $(field Version) $(field Architecture)" = "quillmark $version $(dpkg --print-architecture)"
depends=$(field Depends)
has_depend() { [[ ", $depends," == *", $1 "* || ", $depends," == *", $1,"* ]]; }
for lib in libc6 libstdc++6 libsdl2-2.0-0 libfreetype6 libfontconfig1 libpng16-16 fonts-wqy-zenhei \
  libatk1.0-0 libatk-bridge2.0-0; do
  check "Depends names $lib" has_depend $lib
done
# The accessibility bus that screen readers use comes with the desktop's at-spi2-core.
check "Recommends at-spi2-core" test "$(field Recommends)" = at-spi2-core
stripped() { [[ "$(file -b "$unpacked/usr/bin/quillmark")" == *", stripped"* ]]; }
check "the program is stripped" stripped
icon_sizes=
for size in 16 32 48 256; do
  icon_sizes+=$(identify -format '%m %wx%h %[channels];' "$unpacked/usr/share/icons/hicolor/${size}x${size}/apps/quillmark.png")
done
check "the icons are PNGs with alpha at 16, 32, 48 and 256 px" \
  test "$icon_sizes" = "PNG 16x16 srgba;PNG 32x32 srgba;PNG 48x48 srgba;PNG 256x256 srgba;"

# --- The distribution's checkers -----------------------------------------------------------------
if command -v lintian >/dev/null; then
  # (lintian prints a notice when it runs as root; the tags are what count.)
  lint=$(lintian -I --fail-on error,warning "$deb" 2>&1) && lint_ok=1 || lint_ok=
  echo "$lint" | grep -v 'running with root privileges' || true
  check "lintian finds no error and no warning" test -n "$lint_ok"
  # Informational tags too, for the hardening the release build takes from the distribution.
  check "lintian finds the program hardened (immediate binding, fortified functions)" \
    test -z "$(grep -E 'hardening-no-(bindnow|fortify-functions)' <<<"$lint")"
else
  skip "lintian is not installed"
fi
if command -v desktop-file-validate >/dev/null; then
  check "desktop-file-validate accepts the menu entry" \
    quiet desktop-file-validate "$unpacked/usr/share/applications/quillmark.desktop"
else
  skip "desktop-file-validate is not installed"
fi
if command -v appstreamcli >/dev/null; then
  check "appstreamcli accepts the metainfo" \
    quiet appstreamcli validate --no-net --strict "$unpacked"/usr/share/metainfo/*.metainfo.xml
else
  skip "appstreamcli is not installed"
fi

# --- Installed, used, removed --------------------------------------------------------------------
if [ "$(id -u)" != 0 ]; then
  skip "installing the package needs root"
  finish
fi
if dpkg-query -W -f='${Status}' quillmark 2>/dev/null | grep -q 'installed'; then
  skip "a quillmark package is installed already; it is left alone"
  finish
fi
snapshot() { find /usr /etc /opt -xdev 2>/dev/null | LC_ALL=C sort; }
snapshot >"$scratch/before"
installed_by_us=1
check "apt installs the package" apt_get install "$deb"
check "dpkg lists it as installed at version $version" \
  test "$(dpkg-query -W -f='${Status} ${Version}' quillmark 2>/dev/null)" = "install ok installed $version"
check "the program is /usr/bin/quillmark on the PATH" test "$(command -v quillmark)" = /usr/bin/quillmark

desk_begin "the installed program"
export QUILLMARK_DRIVE_C=$HOME/drive_c
start_program "$bin" "$work/program.log"
check "the running program is the installed one" test "$(readlink "/proc/$QM_PID/exe")" = "$bin"
stamp 116.397128 39.916527 installed
saved="$(qm_desktop_dir)/installed.jpg"
check "one stamping saves the 574,710-byte BMP inside the private HOME" \
  test "$(head -c 2 "$saved" 2>/dev/null)/$(stat -c %s "$saved" 2>/dev/null)" = "BM/574710"
stop_program
check "Esc ends the installed program with exit code 0" test "$QM_EXIT" = 0
[ "$QM_EXIT" = 0 ] || sed 's/^/  | /' "$work/program.log"
qm_stop_wm
"$root/tools/xvfb.sh" stop "$QUILL_XVFB_PID"
QUILL_XVFB_PID=

check "apt removes the package with its configuration" apt_get purge quillmark
installed_by_us=
check "dpkg no longer knows it" test -z "$(dpkg-query -W -f='${Status}' quillmark 2>/dev/null | grep installed)"
# What is new since before the install, less what another package brought meanwhile (another
# apt run on the same machine).
left=
while IFS= read -r path; do
  dpkg -S "$path" >/dev/null 2>&1 || left+="$path"$'\n'
done < <(snapshot | LC_ALL=C comm -13 "$scratch/before" -)
[ -z "$left" ] || printf 'left behind:\n%s' "$left"
check "nothing is left behind in /usr, /etc or /opt" test -z "$left"
check "no dpkg records of it are left" test -z "$(ls /var/lib/dpkg/info/quillmark.* 2>/dev/null)"
finish
