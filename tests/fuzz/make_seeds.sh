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

du -sh "$corpus"
