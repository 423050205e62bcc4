#!/usr/bin/env bash
# Makes the seed corpora of the fuzz targets under tests/fuzz/corpus/<target>/.
# Run from anywhere: bash tests/fuzz/make_seeds.sh
# Needs jlha-utils (lha), zip, python3 and ImageMagick (convert).
# The seeds are small on purpose: libFuzzer mutates short inputs far faster.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
corpus=$here/corpus
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export LC_ALL=C

fresh() { rm -rf "${corpus:?}/$1"; mkdir -p "$corpus/$1"; }

# --- fuzz_Extract: LZH of every method and header level, ZIP stored and
# deflated with Shift-JIS names (no UTF-8 flag), one with a folder entry.
fresh fuzz_Extract
# lha reads UTF-8 names and stores them as Shift-JIS ("y"); zip stores the
# names' bytes as they are, so its tree is named in Shift-JIS.
sjis() { printf '%s' "$1" | iconv -f UTF-8 -t CP932; }
make_tree() {  # <root> <folder name> <text name>
  mkdir -p "$1/$2"
  python3 - "$1/$3" "$1/$2/a.txt" "$1/$2/b.bin" <<'PY'
import sys
open(sys.argv[1], "wb").write(("表示のテスト。\r\n" * 6).encode("cp932"))
open(sys.argv[2], "wb").write(b"abcabcabcabc hello hello hello\r\n" * 3)
open(sys.argv[3], "wb").write(bytes((i * 37) & 0xFF for i in range(96)))
PY
  : > "$1/empty"
}
# "ソ" (83 5C) and "表" (95 5C) carry a backslash byte inside the character.
make_tree "$work/utf8" 'ソフト' '表示.txt'
for method in z o5 o6 o7; do
  for level in 0 1 2; do
    (cd "$work/utf8" && LC_ALL=C.UTF-8 lha "c${level}${method}yq" \
      "$corpus/fuzz_Extract/lh-${method}-h${level}.lzh" '表示.txt' 'ソフト/a.txt' 'ソフト/b.bin' empty)
  done
done
folder=$(sjis 'ソフト')
text=$(sjis '表示.txt')
make_tree "$work/sjis" "$folder" "$text"
(cd "$work/sjis" && zip -q -0 "$corpus/fuzz_Extract/stored.zip" "$text" "$folder/a.txt" empty)
(cd "$work/sjis" && zip -q -9 "$corpus/fuzz_Extract/deflated.zip" "$text" "$folder/" "$folder/a.txt" "$folder/b.bin")
# No entry may carry the UTF-8 flag (general purpose bit 11).
python3 - "$corpus"/fuzz_Extract/*.zip <<'PY'
import sys, zipfile
for path in sys.argv[1:]:
    for info in zipfile.ZipFile(path).infolist():
        assert not info.flag_bits & 0x800, (path, info.filename)
PY

# --- the index readers: the sample disc's own files and a few short edge cases.
fresh fuzz_Catalog
for f in "$repo"/disc/*/*.INI; do
  cp "$f" "$corpus/fuzz_Catalog/$(basename "$(dirname "$f")").INI"
done
printf '1,1\r\n[0:A]1\r\nx.lzh~t~n~ROOT\r\n' > "$corpus/fuzz_Catalog/one.ini"
printf '2,3\n[0:A]2\na.exe~t\nb~t~n~FOLDER\n[1:B]1\nc.htm~t~n~LHA\n' > "$corpus/fuzz_Catalog/lf.ini"

fresh fuzz_WallpaperList
for f in "$repo"/disc/WALL/WALL*/WALL*.ini; do cp "$f" "$corpus/fuzz_WallpaperList/"; done
printf '2\r\na.jpg:one\r\nb.jpg\r\n' > "$corpus/fuzz_WallpaperList/short.ini"

fresh fuzz_PhotoSet
for k in 1 5 12; do
  { printf "\\x$(printf %02x "$k")"; cat "$repo/disc/IDOL/IDOL.INI"; } > "$corpus/fuzz_PhotoSet/set$k"
done
printf '\x02S01_,3,1\r\nS02_,2,2\r\n' > "$corpus/fuzz_PhotoSet/short"

fresh fuzz_BookIndex
for f in "$repo"/disc/BOOK/AUTHOR*/AUTHOR*.ini; do cp "$f" "$corpus/fuzz_BookIndex/"; done

fresh fuzz_Paths
printf '%s' 'MENU\TOP.bmp' > "$corpus/fuzz_Paths/file"
printf '%s' '..\..\etc\passwd' > "$corpus/fuzz_Paths/dotdot"
printf '%s' 'WALL\JPEG\.\..\JPEG\x.jpg' > "$corpus/fuzz_Paths/dots"
printf '%s' '"C:\Program Files\a b\setup.exe" /s "x y"' > "$corpus/fuzz_Paths/quoted"
printf '%s' 'setup.exe arg1 arg2' > "$corpus/fuzz_Paths/exe"
printf 'one\r\ntwo\rthree\n' > "$corpus/fuzz_Paths/lines"
sjis 'ソフト\表示.txt' > "$corpus/fuzz_Paths/sjis"

fresh fuzz_DiscPicture
(cd "$work" && convert -size 8x6 gradient:red-blue -quality 80 "$corpus/fuzz_DiscPicture/baseline.jpg" &&
  convert -size 16x16 plasma:fractal -seed 1 -interlace JPEG -quality 50 "$corpus/fuzz_DiscPicture/progressive.jpg" &&
  convert -size 8x8 gradient: -colorspace Gray -quality 60 "$corpus/fuzz_DiscPicture/gray.jpg" &&
  convert -size 9x7 gradient:green-yellow -sampling-factor 2x2 -quality 70 "$corpus/fuzz_DiscPicture/subsampled.jpg" &&
  convert -size 6x5 gradient:red-black "$corpus/fuzz_DiscPicture/picture.png" &&
  convert -size 6x5 gradient:white-blue -type TrueColor "BMP3:$corpus/fuzz_DiscPicture/picture.bmp")

# --- fuzz_ImageDescriptors: the first byte picks the reader (0 cue, 1 ccd,
# 2 mds, 3 nrg); the descriptors name the files the harness puts beside them.
fresh fuzz_ImageDescriptors
python3 - "$corpus/fuzz_ImageDescriptors" <<'PY'
import struct, sys, os
out = sys.argv[1]
def seed(name, kind, body):
    open(os.path.join(out, name), 'wb').write(bytes([kind]) + body)
seed('cue-one', 0, b'FILE "data.bin" BINARY\n  TRACK 01 MODE1/2352\n    INDEX 01 00:00:00\n')
seed('cue-tracks', 0, b'REM x\r\nFILE "DATA.BIN" BINARY\r\n TRACK 01 MODE2/2352\r\n  INDEX 01 00:00:00\r\n'
     b' TRACK 02 AUDIO\r\n  PREGAP 00:02:00\r\n  INDEX 00 00:00:10\r\n  INDEX 01 00:00:20\r\n'
     b'FILE "Track 2.bin" MOTOROLA\r\n TRACK 03 AUDIO\r\n  INDEX 01 00:00:00\r\n')
seed('cue-2048', 0, b'\xef\xbb\xbfFILE data.bin BINARY\nTRACK 1 MODE1/2048\nFLAGS DCP\nINDEX 1 00:00:00\n')
seed('cue-2336', 0, b'CATALOG 0000000000000\nFILE "data.bin" BINARY\nTRACK 01 MODE2/2336\nINDEX 01 00:00:00\n')
seed('ccd-tracks', 1, b'[CloneCD]\nVersion=3\n[Disc]\nTocEntries=4\n[Entry 0]\nPoint=0xa0\nControl=0x04\nPLBA=4350\n'
     b'[TRACK 1]\nMODE=1\nINDEX 1=0\n[TRACK 2]\nMODE=0\nINDEX 0=20\nINDEX 1=30\n')
seed('ccd-entries', 1, b'[CloneCD]\nVersion=3\n[Entry 1]\nPoint=0x01\nControl=0x04\nPLBA=0\n'
     b'[Entry 2]\nPoint=2\nControl=0\nPLBA=25\n')
def mds(stride, wide):
    m = bytearray(0x240)
    m[0:16] = b'MEDIA DESCRIPTOR'; m[0x10:0x12] = b'\x01\x03'
    struct.pack_into('<H', m, 0x14, 1); struct.pack_into('<I', m, 0x50, 0x58)
    struct.pack_into('<HBBHHII', m, 0x60, 1, 4, 2, 1, 2, 0, 0x70)
    for b in range(4):
        at = 0x70 + b * 0x50
        if b < 2: m[at + 4] = 0xA0 + b; continue
        data = b == 2
        m[at] = 0xAA if data else 0xA9; m[at + 1] = 8 if stride == 2448 else 0; m[at + 4] = b - 1
        struct.pack_into('<I', m, at + 0x0C, 0x200 + (b - 2) * 8)
        struct.pack_into('<H', m, at + 0x10, stride)
        struct.pack_into('<IQII', m, at + 0x24, 0 if data else 20, 0 if data else 20 * stride, 1, 0x210)
        struct.pack_into('<II', m, 0x200 + (b - 2) * 8, 0, 20)
    struct.pack_into('<II', m, 0x210, 0x220, 1 if wide else 0)
    name = '*.mdf'.encode('utf-16-le') + b'\0\0' if wide else b'*.mdf\0'
    m[0x220:0x220 + len(name)] = name
    return bytes(m)
seed('mds-2352', 2, mds(2352, False))
seed('mds-2448-wide', 2, mds(2448, True))
def nrg(version):
    tracks = (b'\0' * 2048 * 8) + (b'\x11' * 2352 * 2)
    at = len(tracks)
    if version == 2:
        blocks = b''.join(b'\0' * 12 + struct.pack('>HB3xQQQ', size, mode, s, s, e)
                          for size, mode, s, e in ((2048, 0, 0, 2048 * 8), (2352, 7, 2048 * 8, len(tracks))))
        dao = struct.pack('>I', 22 + len(blocks)) + b'\0' * 16 + bytes([1, 2]) + blocks
        cuex = b'\x41\x00\x00\x00' + struct.pack('>i', -150)
        body = b'CUEX' + struct.pack('>I', len(cuex)) + cuex + b'DAOX' + struct.pack('>I', len(dao)) + dao
        return tracks + body + b'END!\0\0\0\0' + b'NER5' + struct.pack('>Q', at)
    etn = struct.pack('>IIIII', 0, 2048 * 8, 0, 0, 0) + struct.pack('>IIIII', 2048 * 8, 2352 * 2, 7, 8, 0)
    body = b'ETNF' + struct.pack('>I', len(etn)) + etn
    return tracks + body + b'END!\0\0\0\0' + b'NERO' + struct.pack('>I', at)
seed('nrg-dao', 3, nrg(2))
seed('nrg-tao-v1', 3, nrg(1))
PY

# --- fuzz_PreservationDat: Logiqx DATs as Redump, No-Intro and MAME write them.
fresh fuzz_PreservationDat
python3 - "$corpus/fuzz_PreservationDat" <<'PY'
import sys, os
out = sys.argv[1]
head = ('<?xml version="1.0"?>\n<!DOCTYPE datafile PUBLIC "-//Logiqx//DTD ROM Management Datafile//EN" '
        '"http://www.logiqx.com/Dats/datafile.dtd">\n')
def seed(name, body):
    open(os.path.join(out, name), 'w', encoding='utf-8').write(body)
rom = ('<rom name="{0}" size="{1}" crc="0a1b2c3d" md5="00112233445566778899aabbccddeeff" '
       'sha1="00112233445566778899aabbccddeeff00112233"/>')
seed('redump', head + '<datafile>\n\t<header>\n\t\t<name>Sony - PlayStation</name>\n\t\t<version>1</version>\n'
     '\t</header>\n\t<game name="A (Japan)">\n\t\t<category>Games</category>\n\t\t<description>A</description>\n'
     '\t\t' + rom.format('A (Japan).cue', 120) + '\n\t\t' + rom.format('A (Japan) (Track 1).bin', 4704) + '\n'
     '\t\t' + rom.format('A (Japan) (Track 2).bin', 2352) + '\n\t</game>\n</datafile>\n')
seed('machine-nodump', '<datafile><machine name="m" romof="p"><description>M</description>'
     '<rom name="a.rom" size="2" crc="1"/><rom name="b.rom" size="4" status="nodump"/>'
     '<disk name="m" sha1="00112233445566778899aabbccddeeff00112233"/></machine>'
     '<game name="g &amp; h"><rom name="c" size="0" sha1="DA39A3EE5E6B4B0D3255BFEF95601890AFD80709"/></game></datafile>')
seed('entities', '<?xml version="1.0"?><!DOCTYPE datafile [<!ENTITY n "name">]>'
     '<datafile><game name="&n;"><rom name="&n;.bin" size="10" md5="00112233445566778899aabbccddeeff"/></game>'
     '</datafile>')
seed('header-only', '<datafile><header><name>x</name></header></datafile>')
PY

du -sh "$corpus"
