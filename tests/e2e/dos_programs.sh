#!/usr/bin/env bash
# Programs of the disc by their kind, installed by a normal user: a DOS entry
# whose program is a self-extracting LZH (a DOS stub with an archive after it)
# unpacks byte for byte into its install folder with nothing started; a real
# DOS program (assembled here with nasm) is copied and runs in real DOSBox,
# writing its file in the install folder; a set-up program that is no program
# gets a box and never reaches Wine; a 32-bit program with a 64-bit-only Wine
# gets the box that names wine32 at the first start.
source "$(dirname "$0")/lib.sh"
command -v nasm >/dev/null || { echo "SKIP: nasm is not installed"; exit 0; }
command -v lha >/dev/null || { echo "SKIP: lha is not installed (it makes the test archive)"; exit 0; }
[ -x /usr/bin/dosbox ] || { echo "SKIP: dosbox is not installed"; exit 0; }
e2e_setup
[ -d "$KORIMAX_DISC" ] || e2e_fail "no sample disc at $KORIMAX_DISC"
# Debian's wine with its 64-bit part alone shows the wine32 box; it is used
# where it is installed (a start would make the menu's prefix, which is
# looked for), else a stub wine notes each start.
if [ -x /usr/bin/wine ] && [ -e /usr/lib/wine/wine64 ] && [ ! -e /usr/lib/wine/wine ]; then
  real_wine=1
  export E2E_WINE_LOG="$E2E_TMP/wine.log"
  : >"$E2E_WINE_LOG"
else
  real_wine=""
  e2e_stub_wine
fi
chmod 666 "$E2E_WINE_LOG"
# Whether Wine ran: a start noted by the stub, or Wine's own folders.
wine_ran() {
  [ -s "$E2E_WINE_LOG" ] || [ -e "$HOME/.wine" ] || [ -e "$HOME/.local/share/korimax-menu/wine" ]
}

# DOSBox as installed, with each start noted. The log's path is written into
# the stand-in: the program passes on only the variables a started program needs.
E2E_DOSBOX_LOG="$E2E_TMP/dosbox.log"
: >"$E2E_DOSBOX_LOG"
chmod 666 "$E2E_DOSBOX_LOG"
cat >"$E2E_TMP/bin/dosbox" <<STUB
#!/bin/sh
{ printf '%s' "\$(pwd)"; for a in "\$@"; do printf '\\t%s' "\$a"; done; echo; } >>"$E2E_DOSBOX_LOG"
exec /usr/bin/dosbox "\$@"
STUB
chmod +x "$E2E_TMP/bin/dosbox"
export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy

# A DOS .EXE: an MZ header and code that writes OUT.TXT in the current
# folder (C: in DOSBox), then exits.
work="$E2E_TMP/work"
mkdir -p "$work/files/sub"
cat >"$work/dosw.asm" <<'ASM'
bits 16
org 0
  db 'MZ'
  dw (fileend - $$) % 512
  dw (fileend - $$ + 511) / 512
  dw 0, 2, 0x10, 0xFFFF, 0, 0x400, 0, 0, 0, 0x1C, 0
  times 32 - ($ - $$) db 0
code:
  push cs
  pop ds
  mov ah, 0x3C
  xor cx, cx
  mov dx, name - code
  int 0x21
  jc fail
  mov bx, ax
  mov ah, 0x40
  mov cx, textend - text
  mov dx, text - code
  int 0x21
  mov ah, 0x3E
  int 0x21
  mov ax, 0x4C00
  int 0x21
fail:
  mov ax, 0x4C01
  int 0x21
name: db 'OUT.TXT', 0
text: db 'written by DOS', 13, 10
textend:
fileend:
ASM
nasm -f bin "$work/dosw.asm" -o "$work/DOSW.EXE"
# The self-extractor's stub: a DOS program that only exits.
printf 'bits 16\norg 0\ndb "MZ"\ndw 37, 1, 0, 2, 0x10, 0xFFFF, 0, 0x400, 0, 0, 0, 0x1C, 0\ntimes 32-($-$$) db 0\nmov ax, 0x4C00\nint 0x21\n' \
  >"$work/stub.asm"
nasm -f bin "$work/stub.asm" -o "$work/stub.bin"
printf 'first file\r\n' >"$work/files/readme.txt"
head -c 20000 /dev/urandom >"$work/files/sub/data.bin"
(cd "$work/files" && lha aq "$work/sfx.lzh" readme.txt sub/data.bin >/dev/null)
cat "$work/stub.bin" "$work/sfx.lzh" >"$work/SFX.EXE"
# A 32-bit Windows program's headers: MZ, PE, i386, PE32.
python3 - "$work/PE32.EXE" <<'PY'
import struct, sys
b = bytearray(1024)
b[0:2] = b"MZ"
struct.pack_into("<I", b, 0x3C, 0x80)
b[0x80:0x84] = b"PE\0\0"
struct.pack_into("<H", b, 0x84, 0x014C)
struct.pack_into("<H", b, 0x98, 0x10B)
open(sys.argv[1], "wb").write(b)
PY

# The disc copy: the FREE list's first category holds these four.
disc="$E2E_TMP/disc"
cp -R "$KORIMAX_DISC" "$disc"
net="$disc/FREE/NET"
cp "$work/SFX.EXE" "$net/sfx.exe"
cp "$work/DOSW.EXE" "$net/dosw.exe"
printf 'this is no program\r\n' >"$net/notpe.exe"
cp "$work/PE32.EXE" "$net/pe32.exe"
{
  printf '6,14\r\n; programs\r\n\r\n[0:NET]4\r\n'
  printf '%s\r\n' 'sfx.exe~自己解凍~LZH の自己解凍書庫~DOS' \
    'dosw.exe~DOS~ファイルを書く DOS プログラム~DOS' \
    'notpe.exe~偽物~プログラムではない~' \
    'pe32.exe~32 ビット~32 ビットの Windows プログラム~'
  iconv -f CP932 -t UTF-8 "$KORIMAX_DISC/FREE/FREE.INI" | tr -d '\r' | sed -n '/^\[1:/,$p' | sed 's/$/\r/'
} | iconv -f UTF-8 -t CP932 >"$disc/FREE/FREE.INI"
chmod -R a-w "$disc"
trap 'chmod -R u+w "$disc" 2>/dev/null || true; e2e_cleanup' EXIT

e2e_normal_user
free="$HOME/Desktop/KORIMX/200310/FREE"
err="$E2E_TMP/program.0.err"
"${E2E_AS_USER[@]}" "$KORIMAX_BIN" "$disc" >"$E2E_TMP/program.0.out" 2>"$err" &
pid=$!
E2E_PIDS+=("$pid")
main=$(e2e_find_window "$E2E_CAPTION_REGEX" 30) || e2e_fail "no main window"
e2e_click "$main" $((423 + 96)) $((130 + 21))
list=$(e2e_other_window "$E2E_CAPTION_REGEX" 10 "$main") || e2e_fail "no list window after button 2"
sleep 0.5

windows() { e2e_count_windows "$E2E_CAPTION_REGEX"; }
wait_windows() {  # wait_windows N: until N windows of the caption show
  local i
  for i in $(seq 100); do
    [ "$(windows)" -eq "$1" ] && return 0
    sleep 0.1
  done
  return 1
}
# The install button, then Yes to the question.
install() {
  e2e_click "$list" $((357 + 51)) $((440 + 15))
  wait_windows 2 || e2e_fail "no question for $1"
  sleep 0.3
  xdotool key --clearmodifiers Return
}
# The host's own boxes carry the program's default title.
box_regex="^Korimx200310\$"
close_host_box() {
  local i
  xdotool key --clearmodifiers Return
  for i in $(seq 50); do
    [ "$(e2e_count_windows "$box_regex")" -eq 0 ] && return 0
    sleep 0.1
  done
  e2e_fail "the box did not close"
}
next_entry() {
  xdotool windowfocus "$list"
  xdotool key Down
  sleep 0.3
}

# 0: the self-extracting LZH, unpacked with nothing started.
install sfx.exe
e2e_wait_line "$E2E_XDG_OPEN_LOG" "^file://$free/sfx/?\$" 15 >/dev/null ||
  e2e_fail "sfx folder not shown: $(cat "$E2E_XDG_OPEN_LOG"; tail -5 "$err")"
cmp "$work/files/readme.txt" "$free/sfx/readme.txt" || e2e_fail "readme.txt not unpacked byte for byte"
cmp "$work/files/sub/data.bin" "$free/sfx/sub/data.bin" || e2e_fail "sub/data.bin not unpacked byte for byte"
cmp "$work/SFX.EXE" "$free/sfx/sfx.exe" || e2e_fail "the copy of sfx.exe differs"
[ -s "$E2E_DOSBOX_LOG" ] && e2e_fail "DOSBox was started for the self-extractor: $(cat "$E2E_DOSBOX_LOG")"
wine_ran && e2e_fail "Wine was started for the self-extractor: $(cat "$E2E_WINE_LOG")"
wait_windows 1 || e2e_fail "a box after the self-extractor: $(tail -5 "$err")"

# 1: the DOS program, run by DOSBox from its copy; it writes OUT.TXT there.
next_entry
install dosw.exe
e2e_wait_line "$E2E_DOSBOX_LOG" "dosw.exe" 15 >/dev/null || e2e_fail "DOSBox not started: $(tail -5 "$err")"
for i in $(seq 200); do [ -s "$free/dosw/OUT.TXT" ] && break; sleep 0.1; done
[ "$(cat "$free/dosw/OUT.TXT" 2>/dev/null)" = "$(printf 'written by DOS\r')" ] ||
  e2e_fail "no OUT.TXT from the DOS program: $(ls -la "$free/dosw" 2>&1)"
line=$(head -n1 "$E2E_DOSBOX_LOG")
[ "${line%%$'\t'*}" = "$free/dosw" ] || e2e_fail "DOSBox ran in ${line%%$'\t'*}, not the install folder"
case "$line" in *$'\t'"$free/dosw/dosw.exe"$'\t'-exit) ;; *) e2e_fail "DOSBox got: $line" ;; esac
e2e_alive "$pid" || e2e_fail "the menu ended while DOSBox ran"
e2e_screenshot "$E2E_OUT/dosbox.png"

# 2: a set-up "program" that is text: a box, not Wine.
next_entry
install notpe.exe
e2e_find_window "$box_regex" 10 >/dev/null || e2e_fail "no box for the file that is no program"
grep -q "not starting .*notpe.exe: it is not a Windows program" "$err" || e2e_fail "no reason on stderr: $(tail -5 "$err")"
wine_ran && e2e_fail "Wine got the file that is no program: $(cat "$E2E_WINE_LOG")"
e2e_screenshot "$E2E_OUT/not-a-program.png"
close_host_box

# 3: a 32-bit program where Wine runs 64-bit programs only: the wine32 box
# at the first start.
if [ -n "$real_wine" ]; then
  next_entry
  install pe32.exe
  e2e_find_window "$box_regex" 10 >/dev/null || e2e_fail "no box for the 32-bit program"
  grep -q "cannot start .*pe32.exe: a Windows 32-bit program, and this wine cannot run it" "$err" ||
    e2e_fail "no reason on stderr: $(tail -5 "$err")"
  wine_ran && e2e_fail "Wine was started for the 32-bit program"
  e2e_screenshot "$E2E_OUT/wine32.png"
  close_host_box
  wine32=", wine32 box"
else
  echo "NOTE: no 64-bit-only Debian wine here; the wine32 box is not shown"
  wine32=""
fi

e2e_alive "$pid" || e2e_fail "the program ended"
e2e_stop "$pid"
echo "PASS: self-extracting LZH unpacked byte for byte, DOS program run in DOSBox, no program kept from Wine$wine32 (as $(e2e_ran_as))"
