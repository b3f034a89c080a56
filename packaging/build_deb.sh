#!/usr/bin/env bash
# Builds the binary Debian package of an already built release tree and prints its path:
#
#   packaging/build_deb.sh [BUILD_DIR]      (default: build; writes BUILD_DIR/quillmark_V_A.deb)
#
# The files are what `cmake --install` puts under /usr, the program stripped, plus what Debian asks of every
# package: the manual page compressed, the copyright file and a changelog. The version is the
# project's (project(... VERSION) in CMakeLists.txt); Depends is worked out by dpkg-shlibdeps from
# the libraries the program links, plus the font the text layer looks for by name; the
# accessibility bus of at-spi2-core, which screen readers need, is recommended.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
maintainer="Quillmark maintainers <maintainers@quillmark.example>"
font_package=fonts-wqy-zenhei

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
[ -n "$version" ] || { echo "build_deb.sh: no project version in $build/CMakeCache.txt" >&2; exit 2; }
arch=$(dpkg --print-architecture)
deb=$build/quillmark_${version}_${arch}.deb

# dpkg-shlibdeps wants the layout of a Debian source tree: debian/control, and the files of each
# binary package under debian/<package>.
umask 022
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
pkg=$work/debian/quillmark
DESTDIR=$pkg cmake --install "$build" --prefix /usr >/dev/null
# Stripped as Debian's own tools strip a program: the debug information and the two sections that
# only name the compiler.
strip --remove-section=.comment --remove-section=.note "$pkg/usr/bin/quillmark"
# The screen-reader bridge, a module the program opens only where a screen reader listens.
module=usr/lib/quillmark/quillmark-atk.so
strip --strip-unneeded --remove-section=.comment --remove-section=.note "$pkg/$module"
chmod 644 "$pkg/$module"

doc=$pkg/usr/share/doc/quillmark
install -D -m 644 "$root/packaging/copyright" "$doc/copyright"
# A changelog with the one entry of this version, dated by the last commit so the same tree gives
# the same package.
when=$(git -C "$root" log -1 --format=%ct 2>/dev/null || date +%s)
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$when}
{
  echo "quillmark ($version) unstable; urgency=medium"
  echo
  echo "  * Built from the Quillmark source tree."
  echo
  echo " -- $maintainer  $(date -u -R -d "@$SOURCE_DATE_EPOCH")"
} >"$doc/changelog"
gzip -9n "$doc/changelog"
find "$pkg/usr/share/man" -type f -name '*.[0-9]' -exec gzip -9n {} +

printf 'Source: quillmark\n\nPackage: quillmark\nArchitecture: any\n' >"$work/debian/control"
mkdir -p "$pkg/DEBIAN"  # (which is also how dpkg-shlibdeps knows where the package's root is)
shlibs=$(cd "$work" && dpkg-shlibdeps -O debian/quillmark/usr/bin/quillmark "debian/quillmark/$module")
depends="${shlibs#shlibs:Depends=}, $font_package"

(cd "$pkg" && find usr -type f -print0 | LC_ALL=C sort -z | xargs -0 md5sum) >"$pkg/DEBIAN/md5sums"
cat >"$pkg/DEBIAN/control" <<EOF
Package: quillmark
Version: $version
Architecture: $arch
Maintainer: $maintainer
Installed-Size: $(du -s -k --apparent-size "$pkg/usr" | cut -f1)
Depends: $depends
Recommends: at-spi2-core
Section: graphics
Priority: optional
Description: stamp two coordinates onto a positioning-status picture
 Quillmark writes a longitude and a latitude, in light green, into the two
 empty read-outs of a fixed phone screenshot of a positioning-status screen,
 and saves the stamped picture as a 24-bit BMP file under the name typed.
EOF
find "$pkg" -type d -exec chmod 755 {} +
dpkg-deb --root-owner-group -Zxz --build "$pkg" "$deb" >/dev/null
echo "$deb"
