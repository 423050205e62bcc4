#!/usr/bin/env bash
# The main-window, gallery and reading-room checks once more, with the menu
# started on the sample disc as a CD image (genisoimage -J -r) wherever they
# start it on the disc folder: every window they walk reads from the image.
set -euo pipefail
[ -d "$KORIMAX_DISC" ] || { echo "FAIL: no sample disc at $KORIMAX_DISC" >&2; exit 1; }
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/korimax-image-walk.XXXXXX")
trap 'rm -rf "$work"' EXIT
genisoimage -quiet -J -r -input-charset utf-8 -o "$work/disc.iso" "$KORIMAX_DISC"
cat >"$work/korimax-menu" <<'WRAP'
#!/bin/sh
if [ "$#" -eq 1 ] && [ "$1" = "$WALK_DISC" ]; then exec "$WALK_BIN" "$WALK_IMAGE"; fi
exec "$WALK_BIN" "$@"
WRAP
chmod +x "$work/korimax-menu"
export WALK_BIN="$KORIMAX_BIN" WALK_IMAGE="$work/disc.iso" WALK_DISC="$KORIMAX_DISC"
for check in main_window gallery reading_room; do
  KORIMAX_BIN="$work/korimax-menu" E2E_OUT="${E2E_OUT:-$work/out}/$check" bash "$here/$check.sh" ||
    { echo "FAIL: $check on the image" >&2; exit 1; }
done
echo "PASS: main window, gallery and reading room on the image"
