#!/usr/bin/env bash
# A lit button goes back to normal after a long ROOT unpack: while a 400 MB
# single-entry LZH unpacks and its progress window "LHASA" is in front, the
# pointer (real XTest moves) goes onto the list's 戻る, stays there over one
# tick of the hover timer (which puts back another button then) and leaves
# it for the list; then again once the unpack has ended. Each time the button's pixels must be lit on it
# and the same as before the install once off it. The program runs as the
# user "tester" when there is one.
source "$(dirname "$0")/lib.sh"
e2e_setup
[ -d "$KORIMAX_DISC" ] || e2e_fail "no sample disc at $KORIMAX_DISC"

# The disc copy: the FREE list's first entry is big.lzh, one entry of 400 MB
# of zeros that takes a few seconds to unpack (see zeros_lzh.py), unpacked
# by the archive library (kind ROOT).
disc="$E2E_TMP/disc"
cp -R "$KORIMAX_DISC" "$disc"
python3 "$(dirname "$0")/zeros_lzh.py" "$disc/FREE/NET/big.lzh" 400000000 3 big.bin
{
  printf '6,14\r\n; long unpack\r\n\r\n[0:NET]1\r\n'
  printf '%s\r\n' 'big.lzh~大きな書庫~一つのファイルに 400 MB~ROOT'
  iconv -f CP932 -t UTF-8 "$KORIMAX_DISC/FREE/FREE.INI" | tr -d '\r' | sed -n '/^\[1:/,$p' | sed 's/$/\r/'
} | iconv -f UTF-8 -t CP932 >"$disc/FREE/FREE.INI"
e2e_normal_user

"${E2E_AS_USER[@]}" "$KORIMAX_BIN" "$disc" >"$E2E_TMP/program.0.out" 2>"$E2E_TMP/program.0.err" &
pid=$!
E2E_PIDS+=("$pid")
main=$(e2e_find_window "$E2E_CAPTION_REGEX" 30) || e2e_fail "no main window"
e2e_click_name "$main" 無料ソフト300本
list=$(e2e_other_window "$E2E_CAPTION_REGEX" 10 "$main") || e2e_fail "no list window after button 2"
sleep 0.5

# Where 戻る is, taken once: the moves below are timed. Off it is a place on
# the list where no control lies.
read -r bx by bw bh < <(e2e_rect "$list" 戻る) || e2e_fail "no 戻る on the list"
back_on() { xdotool mousemove --window "$list" $((bx + bw / 2)) $((by + bh / 2)); }
back_off() { xdotool mousemove --window "$list" 150 425; }
back_pixels() {
  import -window "$list" "$E2E_OUT/$1.png"
  convert "$E2E_OUT/$1.png" -crop "${bw}x${bh}+${bx}+${by}" +repage "$E2E_TMP/$1.back.png"
  echo "$E2E_TMP/$1.back.png"
}
differing_pixels() { compare -metric AE "$1" "$2" null: 2>&1 || true; }

back_off
sleep 0.7
normal=$(back_pixels normal)

# Install: the question, then Yes by Enter, the pointer left on the install
# button; the progress window shows after 600 ms.
e2e_click_name "$list" 解凍
e2e_other_window "$E2E_CAPTION_REGEX" 10 "$list" >/dev/null || e2e_fail "no question for big.lzh"
xdotool key --clearmodifiers Return

# On 戻る before the progress window shows and while it comes to the front,
# then off it after one tick of the hover timer (500 ms) with the window in
# front and before a third, which would put 戻る back itself. The picture of
# it lit is taken on the side, so the times hold.
sleep 0.2
back_on
sleep 0.1
back_pixels during-lit >/dev/null &
shooting=$!
e2e_find_window '^LHASA$' 10 >/dev/null || e2e_fail "no progress window for big.lzh"
sleep 0.65
back_off
sleep 0.3
unlit=$(back_pixels during-off)
[ "$(e2e_count_windows '^LHASA$')" -gt 0 ] ||
  e2e_fail "the unpack ended before the pointer left 戻る: nothing measured (a slower archive is needed)"
wait "$shooting"
[ "$(differing_pixels "$normal" "$E2E_TMP/during-lit.back.png")" != 0 ] ||
  e2e_fail "戻る did not light up under the pointer during the unpack (see $E2E_OUT/during-lit.png)"
[ "$(differing_pixels "$normal" "$unlit")" = 0 ] ||
  e2e_fail "戻る stays lit after the pointer left it during the unpack (see $E2E_OUT/during-off.png)"

e2e_wait_line "$E2E_XDG_OPEN_LOG" '/FREE/big/?$' 60 >/dev/null || e2e_fail "big.lzh's folder not shown"
[ "$(stat -c %s "$HOME/Desktop/KORIMX/200310/FREE/big/big.bin")" = 400000000 ] || e2e_fail "big.bin not unpacked whole"
sleep 1
after=$(back_pixels after)
[ "$(differing_pixels "$normal" "$after")" = 0 ] ||
  e2e_fail "戻る is lit after the unpack, with the pointer off it (see $E2E_OUT/after.png)"

# Once more with the unpack over.
back_on
sleep 0.7
lit=$(back_pixels after-lit)
back_off
sleep 0.3
unlit=$(back_pixels after-off)
[ "$(differing_pixels "$normal" "$lit")" != 0 ] || e2e_fail "戻る did not light up under the pointer after the unpack"
[ "$(differing_pixels "$normal" "$unlit")" = 0 ] || e2e_fail "戻る stays lit after the unpack (see $E2E_OUT/after-off.png)"

e2e_alive "$pid" || e2e_fail "the program ended"
e2e_stop "$pid"
echo "PASS: 戻る lit under the pointer and normal off it, during a ROOT unpack with its progress window and after ($(e2e_ran_as))"
