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
e2e_click "$main" $((423 + 96)) $((130 + 21))
list=$(e2e_other_window "$E2E_CAPTION_REGEX" 10 "$main") || e2e_fail "no list window after button 2"
sleep 0.5

# The how-to: the opener gets a UTF-8 copy of FREE\FREE.txt of the same name.
e2e_click "$list" $((183 + 51)) $((440 + 15))
opened=$(e2e_wait_line "$E2E_XDG_OPEN_LOG" 'FREE\.txt$' 10) || e2e_fail "the how-to was not opened"
copy=${opened#file://}
case "$copy" in "$HOME/.cache/korimax-menu/"*) ;; *) e2e_fail "the how-to is not a cached copy: $copy" ;; esac
iconv -f CP932 -t UTF-8 "$disc/FREE/FREE.txt" | tr -d '\r' | cmp -s - "$copy" ||
  e2e_fail "the copy is not the disc's text in UTF-8"
iconv -f UTF-8 -t UTF-8 "$copy" >/dev/null || e2e_fail "the copy is not valid UTF-8"

# The DLL set-up without Wine: a box says what it needs, nothing starts.
if [ "$wine_here" -eq 0 ]; then
  e2e_click "$list" $((10 + 51)) $((440 + 15))
  box=$(e2e_find_window '^Korimx200310$' 10) || e2e_fail "no box for the Windows program without Wine"
  sleep 0.3
  e2e_screenshot "$E2E_OUT/no-wine.png"
  grep -q 'wine is not installed' "$E2E_TMP/program.0.err" || e2e_fail "no stderr line for the missing Wine"
  xdotool windowactivate --sync "$box" key --clearmodifiers Return
  for i in $(seq 50); do [ "$(e2e_count_windows '^Korimx200310$')" -eq 0 ] && break; sleep 0.1; done
  [ "$(e2e_count_windows '^Korimx200310$')" -eq 0 ] || e2e_fail "the Wine box did not close"

  # With Wine (a stand-in that takes its time, as Wine's first start does), a
  # second click during the start does not start a second copy.
  winelog="$HOME/wine.log"
  printf '#!/bin/sh\necho "$*" >>"%s"\nsleep 6\n' "$winelog" >"$E2E_TMP/bin/wine"
  chmod +x "$E2E_TMP/bin/wine"
  e2e_click "$list" $((10 + 51)) $((440 + 15))
  e2e_wait_line "$winelog" 'DLL' 10 >/dev/null || e2e_fail "the DLL set-up did not start through Wine"
  e2e_click "$list" $((10 + 51)) $((440 + 15))
  e2e_wait_line "$E2E_TMP/program.0.err" 'still starting' 10 >/dev/null || e2e_fail "no word of the start under way"
  [ "$(wc -l <"$winelog")" -eq 1 ] || e2e_fail "started twice: $(cat "$winelog")"
  rm -f "$E2E_TMP/bin/wine"
else
  echo "NOTE: wine is installed here; the box for a missing Wine is not shown"
fi

# The large unpack: its question names the host path, then a progress
# window comes; its cancel removes the partial file and shows no folder.
free="$HOME/Desktop/KORIMX/200310/FREE"
e2e_click "$list" $((357 + 51)) $((440 + 15))
question=$(e2e_other_window "$E2E_CAPTION_REGEX" 5 "$main" "$list") || e2e_fail "no question for big.zip"
sleep 0.3
e2e_screenshot "$E2E_OUT/question.png"
xdotool windowactivate --sync "$question" key --clearmodifiers Return
progress=$(e2e_find_window '^LHASA$' 10) || e2e_fail "no progress window for the large unpack"
sleep 0.5
e2e_screenshot "$E2E_OUT/progress.png"
[ -n "$(ls -A "$free/big" 2>/dev/null)" ] || e2e_fail "the unpack had not started when its progress showed"
# The cancel button sits at the bottom right of the window, whatever its
# height; a click there needs no keyboard focus.
read -r pw ph < <(xwininfo -id "$progress" | awk '/^ *Width:/ {w=$2} /^ *Height:/ {h=$2} END {print w, h}')
xdotool mousemove --window "$progress" $((pw - 45)) $((ph - 22)) click 1
for i in $(seq 100); do [ "$(e2e_count_windows '^LHASA$')" -eq 0 ] && break; sleep 0.1; done
[ "$(e2e_count_windows '^LHASA$')" -eq 0 ] || e2e_fail "the progress window stayed after its cancel"
sleep 4  # longer than the hand-off's waits
left=$(ls -A "$free/big" 2>/dev/null || true)
[ -z "$left" ] || e2e_fail "the cancelled unpack left: $left"
grep -q 'FREE/big' "$E2E_XDG_OPEN_LOG" && e2e_fail "the cancelled unpack's folder was shown"
[ "$(e2e_count_windows '^LHASA$')" -eq 0 ] || e2e_fail "a box came after the cancel"

# The end of the program during an unpack: the close box of the list ends
# the program at once, and the partial file goes with it.
e2e_click "$list" $((357 + 51)) $((440 + 15))
question=$(e2e_other_window "$E2E_CAPTION_REGEX" 5 "$main" "$list") || e2e_fail "no second question for big.zip"
xdotool windowactivate --sync "$question" key --clearmodifiers Return
e2e_find_window '^LHASA$' 10 >/dev/null || e2e_fail "no progress window for the second unpack"
[ -n "$(ls -A "$free/big" 2>/dev/null)" ] || e2e_fail "the second unpack had not started"
xdotool windowactivate --sync "$list" key --clearmodifiers alt+F4
e2e_wait_exit "$pid" 10 || e2e_fail "the program did not end from the close box"
left=$(ls -A "$free/big" 2>/dev/null || true)
[ -z "$left" ] || e2e_fail "the unpack cut off by the end of the program left: $left"
echo "PASS: how-to as UTF-8 copy; $([ "$wine_here" -eq 0 ] && echo 'Wine box, one start at a time; ')progress and cancel of a 1.9 GiB unpack, and the end of the program during one, with nothing left ($(e2e_ran_as))"
