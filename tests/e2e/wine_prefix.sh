#!/usr/bin/env bash
# Windows programs in real Wine, started by a normal user from set-up entries:
# the first start makes the menu's own prefix (~/.local/share/korimax-menu/
# wine, 64-bit, by wineboot) and the program comes up in it, while ~/.wine is
# never made; a prefix unfit for the program (a 32-bit one for a 64-bit
# program) is made again only after Yes; a program Wine cannot load gets a
# box with Wine's last lines.
source "$(dirname "$0")/lib.sh"
windows_dir=/usr/lib/x86_64-linux-gnu/wine/x86_64-windows
command -v wine >/dev/null && [ -f "$windows_dir/notepad.exe" ] ||
  { echo "SKIP: no 64-bit Wine (apt install wine wine64)"; exit 0; }
e2e_setup
[ -d "$KORIMAX_DISC" ] || e2e_fail "no sample disc at $KORIMAX_DISC"

disc="$E2E_TMP/disc"
cp -R "$KORIMAX_DISC" "$disc"
net="$disc/FREE/NET"
cp "$windows_dir/notepad.exe" "$net/note.exe"
# A 64-bit program's headers and nothing a loader can use.
python3 - "$net/bad.exe" <<'PY'
import struct, sys
b = bytearray(4096)
b[0:2] = b"MZ"
struct.pack_into("<I", b, 0x3C, 0x80)
b[0x80:0x84] = b"PE\0\0"
struct.pack_into("<H", b, 0x84, 0x8664)
struct.pack_into("<H", b, 0x98, 0x20B)
open(sys.argv[1], "wb").write(b)
PY
{
  printf '6,14\r\n; wine\r\n\r\n[0:NET]2\r\n'
  printf '%s\r\n' 'note.exe~メモ帳~64 ビットの Windows プログラム~' 'bad.exe~壊れた EXE~読み込めないプログラム~'
  iconv -f CP932 -t UTF-8 "$KORIMAX_DISC/FREE/FREE.INI" | tr -d '\r' | sed -n '/^\[1:/,$p' | sed 's/$/\r/'
} | iconv -f UTF-8 -t CP932 >"$disc/FREE/FREE.INI"
chmod -R a-w "$disc"
trap 'chmod -R u+w "$disc" 2>/dev/null || true; pkill_prefix; e2e_cleanup' EXIT

prefix="$HOME/.local/share/korimax-menu/wine"
# The wineserver of the test's prefix, and whatever runs in it, end with the test.
# Wine writes the prefix's registry when its wineserver ends.
pkill_prefix() { "${E2E_AS_USER[@]}" env WINEPREFIX="$prefix" wineserver -k 2>/dev/null || true; }
end_prefix() { "${E2E_AS_USER[@]}" env WINEPREFIX="$prefix" timeout 30 wineserver -w 2>/dev/null || true; }

e2e_normal_user
err="$E2E_TMP/program.0.err"
"${E2E_AS_USER[@]}" "$KORIMAX_BIN" "$disc" >"$E2E_TMP/program.0.out" 2>"$err" &
pid=$!
E2E_PIDS+=("$pid")
main=$(e2e_find_window "$E2E_CAPTION_REGEX" 30) || e2e_fail "no main window"
e2e_click "$main" $((423 + 96)) $((130 + 21))
list=$(e2e_other_window "$E2E_CAPTION_REGEX" 10 "$main") || e2e_fail "no list window after button 2"
sleep 0.5
box_regex="^Korimx200310\$"
install() {
  e2e_click "$list" $((357 + 51)) $((440 + 15))
  local i
  for i in $(seq 50); do [ "$(e2e_count_windows "$E2E_CAPTION_REGEX")" -ge 2 ] && break; sleep 0.1; done
  sleep 0.3
  xdotool key --clearmodifiers Return
}

# The first start: wineboot makes the prefix, then Notepad comes up.
install note.exe
note=$(e2e_find_window "Notepad" 90) || e2e_fail "Notepad did not come up: $(tail -5 "$err")"
e2e_screenshot "$E2E_OUT/notepad.png"
xdotool windowclose "$note" 2>/dev/null || xdotool windowkill "$note"
end_prefix
grep -qx '#arch=win64' "$prefix/system.reg" 2>/dev/null || e2e_fail "no 64-bit prefix at $prefix"
[ -e "$HOME/.wine" ] && e2e_fail "~/.wine was made"

# A prefix made 32-bit: No leaves it and starts nothing, Yes makes it anew.
# The marker stands for the programs installed in it.
"${E2E_AS_USER[@]}" sh -c 'rm -rf "$1" && mkdir -p "$1" && printf "WINE REGISTRY Version 2\n\n#arch=win32\n" >"$1/system.reg" && touch "$1/marker"' - "$prefix"
xdotool windowfocus "$list"
install note.exe
question=$(e2e_find_window "$box_regex" 10) || e2e_fail "no question about the 32-bit prefix"
e2e_screenshot "$E2E_OUT/remake-question.png"
xdotool key --clearmodifiers Escape
sleep 2
[ -e "$prefix/marker" ] || e2e_fail "No removed the prefix"
[ -z "$(xdotool search --onlyvisible --name Notepad 2>/dev/null)" ] || e2e_fail "No started Notepad"
xdotool windowfocus "$list"
install note.exe
e2e_find_window "$box_regex" 10 >/dev/null || e2e_fail "no question the second time"
xdotool key --clearmodifiers Return
note=$(e2e_find_window "Notepad" 90) || e2e_fail "Notepad did not come up after the prefix was made anew"
[ -e "$prefix/marker" ] && e2e_fail "Yes kept the old prefix"
xdotool windowclose "$note" 2>/dev/null || xdotool windowkill "$note"
end_prefix
grep -qx '#arch=win64' "$prefix/system.reg" || e2e_fail "the new prefix is not 64-bit"

# A program Wine cannot load: a box with Wine's own last lines.
xdotool windowfocus "$list"
xdotool key Down
sleep 0.3
install bad.exe
e2e_find_window "$box_regex" 20 >/dev/null || e2e_fail "no box for the program Wine cannot load: $(tail -5 "$err")"
grep -q "bad.exe ended at once under wine" "$err" || e2e_fail "no line on stderr: $(tail -5 "$err")"
e2e_screenshot "$E2E_OUT/wine-failed.png"
xdotool key --clearmodifiers Return
[ -e "$HOME/.wine" ] && e2e_fail "~/.wine was made"

e2e_alive "$pid" || e2e_fail "the program ended"
e2e_stop "$pid"
echo "PASS: own 64-bit prefix made by wineboot, ~/.wine untouched, unfit prefix made anew only on Yes, Wine's failure shown (as $(e2e_ran_as))"
