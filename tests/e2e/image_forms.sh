#!/usr/bin/env bash
# The main window and an install of an LZH and a ZIP, with the menu started
# on the sample disc in each image form collectors keep: one raw file per
# track with an audio track through a cue sheet, CloneCD, Alcohol (2448-byte
# sectors), Nero and, when chdman is installed, CHD. Each form is written
# here from genisoimage's ISO; the checks start the image wherever they
# start the disc folder.
set -euo pipefail
[ -d "$KORIMAX_DISC" ] || { echo "FAIL: no sample disc at $KORIMAX_DISC" >&2; exit 1; }
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/korimax-image-forms.XXXXXX")
trap 'rm -rf "$work"' EXIT
genisoimage -quiet -J -r -input-charset utf-8 -o "$work/disc.iso" "$KORIMAX_DISC"
python3 - "$work" <<'PY'
import os, struct, sys
work = sys.argv[1]
iso = open(os.path.join(work, 'disc.iso'), 'rb').read()
n = len(iso) // 2048
def bcd(v): return bytes([((v // 10) << 4) | (v % 10)])
def raw(stride):
    out = bytearray()
    for i in range(n):
        f = i + 150
        s = bytearray(stride)
        s[1:11] = b'\xff' * 10
        s[12:15] = bcd(f // 75 // 60) + bcd(f // 75 % 60) + bcd(f % 75)
        s[15] = 1
        s[16:2064] = iso[i * 2048:(i + 1) * 2048]
        out += s
    return bytes(out)
audio = bytes((i * 31 >> 4) & 255 for i in range(2352 * 150))
def put(folder, name, data):
    os.makedirs(os.path.join(work, folder), exist_ok=True)
    open(os.path.join(work, folder, name), 'wb' if isinstance(data, bytes) else 'w').write(data)
r = raw(2352)
put('cue', 'Disc (Track 1).bin', r)
put('cue', 'Disc (Track 2).bin', audio)
put('cue', 'Disc.cue', 'FILE "Disc (Track 1).bin" BINARY\n  TRACK 01 MODE1/2352\n    INDEX 01 00:00:00\n'
    'FILE "Disc (Track 2).bin" BINARY\n  TRACK 02 AUDIO\n    INDEX 01 00:00:00\n')
put('ccd', 'disc.img', r + audio)
put('ccd', 'disc.ccd', '[CloneCD]\nVersion=3\n[TRACK 1]\nMODE=1\nINDEX 1=0\n[TRACK 2]\nMODE=0\nINDEX 1=%d\n' % n)
put('mdf', 'disc.mdf', raw(2448))
put('nrg', 'disc.nrg', iso + struct.pack('>4sI', b'ETN2', 32) + struct.pack('>QQIIQ', 0, len(iso), 0, 0, 0)
    + b'END!\0\0\0\0' + b'NER5' + struct.pack('>Q', len(iso)))
PY
forms=("$work/cue/Disc.cue" "$work/ccd/disc.ccd" "$work/mdf/disc.mdf" "$work/nrg/disc.nrg")
if command -v chdman >/dev/null; then
  chdman createcd -i "$work/cue/Disc.cue" -o "$work/disc.chd" >/dev/null 2>&1
  forms+=("$work/disc.chd")
fi
cat >"$work/korimax-menu" <<'WRAP'
#!/bin/sh
if [ "$#" -eq 1 ] && [ "$1" = "$WALK_DISC" ]; then exec "$WALK_BIN" "$WALK_IMAGE"; fi
exec "$WALK_BIN" "$@"
WRAP
chmod +x "$work/korimax-menu"
export WALK_BIN="$KORIMAX_BIN" WALK_DISC="$KORIMAX_DISC"
for image in "${forms[@]}"; do
  form=$(basename "$image")
  # Each run's cache of converted CHDs and copies is its own.
  export WALK_IMAGE="$image" XDG_CACHE_HOME="$work/cache-$form"
  for check in main_window install_free; do
    KORIMAX_BIN="$work/korimax-menu" E2E_OUT="${E2E_OUT:-$work/out}/$form/$check" bash "$here/$check.sh" ||
      { echo "FAIL: $check on $form" >&2; exit 1; }
  done
  echo "e2e: main window and install on $form"
done
echo "PASS: main window and an LZH and a ZIP installed on every image form"
