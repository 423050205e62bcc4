#!/usr/bin/env bash
# Inspects a built Debian package: the files it must hold, its run-time
# dependencies, a stripped binary, valid AppStream data and no lintian error
# or warning; then runs the packaged program's disc checker on the sample disc.
#   scripts/inspect-package.sh PACKAGE.deb SAMPLE_DISC
set -euo pipefail
deb="$1"
disc="$2"
failures=0
fail() { echo "inspect-package: $*" >&2; failures=$((failures + 1)); }

contents="$(dpkg-deb --contents "$deb" | awk '{print $NF}' | sed 's|^\./|/|')"
for path in \
    /usr/bin/korimax-menu \
    /usr/share/applications/korimax-menu.desktop \
    /usr/share/solid/actions/korimax-menu.desktop \
    /usr/share/icons/hicolor/256x256/apps/korimax-menu.png \
    /usr/share/icons/hicolor/48x48/apps/korimax-menu.png \
    /usr/share/icons/hicolor/16x16/apps/korimax-menu.png \
    /usr/share/metainfo/io.github.korimax.menu.metainfo.xml \
    /usr/share/man/man1/korimax-menu.1.gz \
    /usr/share/doc/korimax-menu/copyright \
    /usr/share/doc/korimax-menu/changelog.gz; do
  grep -qxF "$path" <<<"$contents" || fail "missing $path"
done

depends="$(dpkg-deb --field "$deb" Depends)"
echo "Depends: $depends"
for library in libqt6core6 libqt6gui6 libqt6widgets6 libarchive13 libjpeg62-turbo libc6; do
  grep -q "\b$library\b" <<<"$depends" || fail "Depends lacks $library"
done

unpacked="$(mktemp -d)"
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb --extract "$deb" "$unpacked"
binary="$unpacked/usr/bin/korimax-menu"
file -b "$binary" | grep -q ', stripped' || fail "the binary is not stripped: $(file -b "$binary")"
echo "binary: $(stat -c %s "$binary") bytes"

appstreamcli validate --no-net "$unpacked/usr/share/metainfo/io.github.korimax.menu.metainfo.xml" ||
  fail "AppStream metainfo does not validate"
manpage="$unpacked/usr/share/man/man1/korimax-menu.1.gz"
if [ -f "$manpage" ] && command -v man >/dev/null; then
  warnings="$(man --warnings -l "$manpage" 2>&1 >/dev/null || echo "man failed")"
  [ -z "$warnings" ] || fail "man page: $warnings"
fi

# Errors and warnings of lintian fail.
if ! lintian --fail-on error,warning "$deb"; then fail "lintian found errors or warnings"; fi

# The packaged program, without a display, on the sample disc and on a CD
# image of it.
if ! env -u DISPLAY -u WAYLAND_DISPLAY "$binary" --check "$disc"; then
  fail "the packaged program's --check failed on $disc"
fi
genisoimage -quiet -J -r -o "$unpacked/disc.iso" "$disc"
if ! env -u DISPLAY -u WAYLAND_DISPLAY XDG_CACHE_HOME="$unpacked/cache" "$binary" --check "$unpacked/disc.iso"; then
  fail "the packaged program's --check failed on an image of $disc"
fi

if [ "$failures" -gt 0 ]; then
  echo "inspect-package: $failures problem(s) in $deb" >&2
  exit 1
fi
echo "inspect-package: $deb is complete"
