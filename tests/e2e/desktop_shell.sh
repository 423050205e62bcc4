#!/usr/bin/env bash
# The shell as a Linux user meets it, as a normal user under a window
# manager: the FREE list's how-to opens as a UTF-8 copy of the disc's
# Shift-JIS text; the DLL set-up without Wine shows a box that says what is
# needed; a long unpack shows its progress, and its cancel leaves no partial
# file and no folder shown.
source "$(dirname "$0")/lib.sh"
e2e_setup
[ -d "$KORIMAX_DISC" ] || e2e_fail "no sample disc at $KORIMAX_DISC"
command -v python3 >/dev/null || e2e_fail "python3 is not installed"


# The disc copy: a large archive first in the FREE list (one entry of
# 1900 MiB of zeros, deflated to a few MB, just below the 2 GiB an unpack
# the menu starts may write: its unpack takes a second or more).
disc="$E2E_TMP/disc"
cp -R "$KORIMAX_DISC" "$disc"
python3 "$(dirname "$0")/zeros_zip.py" "$disc/FREE/NET/big.zip" 1 1900
{
  printf '6,14\r\n\r\n[0:NET]1\r\n'
  printf '%s\r\n' 'big.zip~大きな書庫~解凍に時間がかかります'
  iconv -f CP932 -t UTF-8 "$KORIMAX_DISC/FREE/FREE.INI" | tr -d '\r' | sed -n '/^\[1:/,$p' | sed 's/$/\r/'
} | iconv -f UTF-8 -t CP932 >"$disc/FREE/FREE.INI"
e2e_normal_user
if command -v wine >/dev/null; then wine_here=1; else wine_here=0; fi

"${E2E_AS_USER[@]}" "$KORIMAX_BIN" "$disc" >"$E2E_TMP/program.0.out" 2>"$E2E_TMP/program.0.err" &
pid=$!
E2E_PIDS+=("$pid")
main=$(e2e_find_window "$E2E_CAPTION_REGEX" 30) || e2e_fail "no main window"
e2e_click_name "$main" 無料ソフト300本
list=$(e2e_other_window "$E2E_CAPTION_REGEX" 10 "$main") || e2e_fail "no list window after button 2"
sleep 0.5

# The how-to: the opener gets a UTF-8 copy of FREE\FREE.txt of the same name.
e2e_click_name "$list" 使い方
opened=$(e2e_wait_line "$E2E_XDG_OPEN_LOG" 'FREE\.txt$' 10) || e2e_fail "the how-to was not opened"
copy=${opened#file://}
case "$copy" in "$HOME/.cache/korimax-menu/"*) ;; *) e2e_fail "the how-to is not a cached copy: $copy" ;; esac
iconv -f CP932 -t UTF-8 "$disc/FREE/FREE.txt" | tr -d '\r' | cmp -s - "$copy" ||
  e2e_fail "the copy is not the disc's text in UTF-8"
iconv -f UTF-8 -t UTF-8 "$copy" >/dev/null || e2e_fail "the copy is not valid UTF-8"

# The DLL set-up without Wine: a box says what it needs, nothing starts.
if [ "$wine_here" -eq 0 ]; then
  e2e_click_name "$list" DLLセットアップ
  box=$(e2e_find_window '^Korimx200310$' 10) || e2e_fail "no box for the Windows program without Wine"
  sleep 0.3
  e2e_screenshot "$E2E_OUT/no-wine.png"
  grep -q 'wine is not installed' "$E2E_TMP/program.0.err" || e2e_fail "no stderr line for the missing Wine"
  e2e_click_name "$box" OK
  for i in $(seq 50); do [ "$(e2e_count_windows '^Korimx200310$')" -eq 0 ] && break; sleep 0.1; done
  [ "$(e2e_count_windows '^Korimx200310$')" -eq 0 ] || e2e_fail "the Wine box did not close"

  # With Wine (a stand-in that takes its time, as Wine's first start does), a
  # second click during the start does not start a second copy.
  winelog="$HOME/wine.log"
  printf '#!/bin/sh\necho "$*" >>"%s"\nsleep 6\n' "$winelog" >"$E2E_TMP/bin/wine"
  chmod +x "$E2E_TMP/bin/wine"
  e2e_click_name "$list" DLLセットアップ
  e2e_wait_line "$winelog" 'DLL' 10 >/dev/null || e2e_fail "the DLL set-up did not start through Wine"
  e2e_click_name "$list" DLLセットアップ
  e2e_wait_line "$E2E_TMP/program.0.err" 'still starting' 10 >/dev/null || e2e_fail "no word of the start under way"
  [ "$(wc -l <"$winelog")" -eq 1 ] || e2e_fail "started twice: $(cat "$winelog")"
  rm -f "$E2E_TMP/bin/wine"
else
  echo "NOTE: wine is installed here; the box for a missing Wine is not shown"
fi

# The large unpack: its question names the host path, then a progress
# window comes; its cancel removes the partial file and shows no folder.
free="$HOME/Desktop/KORIMX/200310/FREE"
e2e_click_name "$list" 解凍
question=$(e2e_other_window "$E2E_CAPTION_REGEX" 5 "$main" "$list") || e2e_fail "no question for big.zip"
sleep 0.3
e2e_screenshot "$E2E_OUT/question.png"
asked=$(e2e_atspi text /に解凍します/) || e2e_fail "the question for big.zip says no destination"
grep -qF "$free/big に解凍します" <<<"$asked" || e2e_fail "the question does not name $free/big: $asked"
e2e_click_name "$question" はい
progress=$(e2e_find_window '^LHASA$' 10) || e2e_fail "no progress window for the large unpack"
sleep 0.5
e2e_screenshot "$E2E_OUT/progress.png"
[ -n "$(ls -A "$free/big" 2>/dev/null)" ] || e2e_fail "the unpack had not started when its progress showed"
# Its cancel button, clicked at once: that needs no keyboard focus.
E2E_HOVER=0 e2e_click_name "$progress" /キャンセル/
for i in $(seq 100); do [ "$(e2e_count_windows '^LHASA$')" -eq 0 ] && break; sleep 0.1; done
[ "$(e2e_count_windows '^LHASA$')" -eq 0 ] || e2e_fail "the progress window stayed after its cancel"
sleep 4  # longer than the hand-off's waits
left=$(ls -A "$free/big" 2>/dev/null || true)
[ -z "$left" ] || e2e_fail "the cancelled unpack left: $left"
grep -q 'FREE/big' "$E2E_XDG_OPEN_LOG" && e2e_fail "the cancelled unpack's folder was shown"
[ "$(e2e_count_windows '^LHASA$')" -eq 0 ] || e2e_fail "a box came after the cancel"

# The end of the program during an unpack: the close box of the list ends
# the menu at once; the unpack goes on in its window, which takes the focus,
# until Esc there cancels it; then the program ends with nothing left.
e2e_click_name "$list" 解凍
question=$(e2e_other_window "$E2E_CAPTION_REGEX" 5 "$main" "$list") || e2e_fail "no second question for big.zip"
e2e_click_name "$question" はい
e2e_find_window '^LHASA$' 10 >/dev/null || e2e_fail "no progress window for the second unpack"
[ -n "$(ls -A "$free/big" 2>/dev/null)" ] || e2e_fail "the second unpack had not started"
xdotool windowactivate --sync "$list" key --clearmodifiers alt+F4
for i in $(seq 50); do [ "$(e2e_count_windows "$E2E_CAPTION_REGEX")" -eq 0 ] && break; sleep 0.1; done
[ "$(e2e_count_windows "$E2E_CAPTION_REGEX")" -eq 0 ] || e2e_fail "the menu's windows stayed after the close box"
e2e_find_window '^LHASA$' 5 >/dev/null || e2e_fail "the unpack's window went with the menu"
sleep 1
kill -0 "$pid" 2>/dev/null || e2e_fail "the program ended with its unpack under way"
e2e_screenshot "$E2E_OUT/finishing.png"
xdotool key --clearmodifiers Escape
e2e_wait_exit "$pid" 15 || e2e_fail "Esc in the unpack's window did not end the program"
left=$(ls -A "$free/big" 2>/dev/null || true)
[ -z "$left" ] || e2e_fail "the unpack cancelled at the end of the program left: $left"
echo "PASS: how-to as UTF-8 copy; $([ "$wine_here" -eq 0 ] && echo 'Wine box, one start at a time; ')progress and cancel of a 1.9 GiB unpack, and the end of the program during one: its window stays and Esc there cancels it, with nothing left ($(e2e_ran_as))"
