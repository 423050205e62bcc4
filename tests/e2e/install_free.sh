#!/usr/bin/env bash
# The road of one install: main-menu button 2 opens the FREE list with
# category 0 pressed and its first entry described; No leaves the desktop
# untouched; Yes on an LZH entry of kind ROOT, an LZH and a ZIP entry of the
# empty kind leaves each archive's files byte for byte under
# Desktop/KORIMX/200310/FREE/<name>/ and opens that folder; back returns to
# the main menu at the list window's place.
source "$(dirname "$0")/lib.sh"
e2e_setup
[ -d "$KORIMAX_DISC" ] || e2e_fail "no sample disc at $KORIMAX_DISC"
disc=$(cd "$KORIMAX_DISC" && pwd -P)
free="$HOME/Desktop/KORIMX/200310/FREE"

e2e_start_program "$KORIMAX_DISC"
pid=$E2E_PID
main=$(e2e_find_window "$E2E_CAPTION_REGEX" 30) || e2e_fail "no main window"

# Button 2 blinks and gives way to the list window.
e2e_click_name "$main" 無料ソフト300本
list=$(e2e_other_window "$E2E_CAPTION_REGEX" 10 "$main") || e2e_fail "no list window after button 2"
[ "$(e2e_count_windows "$E2E_CAPTION_REGEX")" -eq 1 ] || e2e_fail "the main menu is still shown"
sleep 0.5
e2e_screenshot "$E2E_OUT/free-list.png"

# The install button; the question comes up in front, answered with the
# button named.
install() {
  e2e_click_name "$list" 解凍
  e2e_answer "$1" "$list"
  sleep 0.5
}

# Entry 0 of category 0 is clock.lzh (ROOT): first No, then Yes.
install いいえ
[ -e "$HOME/Desktop/KORIMX" ] && e2e_fail "No made $HOME/Desktop/KORIMX"
[ -s "$E2E_XDG_OPEN_LOG" ] && e2e_fail "No opened: $(cat "$E2E_XDG_OPEN_LOG")"
install はい

# The same archives, unpacked by a reference tool.
expect="$E2E_TMP/expect"
mkdir -p "$expect/clock" "$expect/mailer" "$expect/viewer"
(cd "$expect/clock" && LC_ALL=C.UTF-8 bsdtar -xf "$disc/FREE/NET/clock.lzh" --options hdrcharset=CP932)
(cd "$expect/mailer" && LC_ALL=C.UTF-8 bsdtar -xf "$disc/FREE/NET/mailer.lzh" --options hdrcharset=CP932)
(cd "$expect/viewer" && LC_ALL=C.UTF-8 bsdtar -xf "$disc/FREE/NET/viewer.zip" --options hdrcharset=CP932)
[ -f "$expect/clock/説明.txt" ] || e2e_fail "reference unpack gave: $(ls -R "$expect/clock")"

# The sample archives hold the same four files and one subfolder, named in
# Shift-JIS; the reference tools above would garble a wrong name the same way
# the program does, so the names are also compared with the ones meant.
japanese_names() {
  local name=$1 got want
  got=$(cd "$free/$name" && find . -mindepth 1 | sed 's|^\./||' | LC_ALL=C sort)
  want=$(printf '%s\n' "$name.exe" データ データ/記録.txt データ/設定.ini 説明.txt | LC_ALL=C sort)
  [ "$got" = "$want" ] && return 0
  echo "names in $free/$name:" >&2
  echo "$got" >&2
  return 1
}

same_tree() {
  local name=$1 i
  for i in $(seq 100); do
    diff -r "$expect/$name" "$free/$name" >/dev/null 2>&1 && japanese_names "$name" 2>/dev/null && return 0
    sleep 0.1
  done
  diff -r "$expect/$name" "$free/$name" >&2 || true
  japanese_names "$name" || true
  return 1
}
same_tree clock || e2e_fail "clock.lzh not unpacked into $free/clock"
e2e_wait_line "$E2E_XDG_OPEN_LOG" "^file://$free/clock/?\$" 10 >/dev/null ||
  e2e_fail "folder not shown: $(cat "$E2E_XDG_OPEN_LOG")"

# Entry 1, mailer.lzh of the empty kind: Down and Enter in the list ask.
xdotool windowfocus "$list"
xdotool key Down
sleep 0.3
xdotool key Return
e2e_answer はい "$list"
same_tree mailer || e2e_fail "mailer.lzh not unpacked into $free/mailer"
e2e_wait_line "$E2E_XDG_OPEN_LOG" "^file://$free/mailer/?\$" 10 >/dev/null ||
  e2e_fail "mailer folder not shown: $(cat "$E2E_XDG_OPEN_LOG")"

# Entry 2, viewer.zip of the empty kind: picked, then the install button.
e2e_click_name "$list" "写真ビューア 0.9"
install はい
same_tree viewer || e2e_fail "viewer.zip not unpacked into $free/viewer"
e2e_wait_line "$E2E_XDG_OPEN_LOG" "^file://$free/viewer/?\$" 10 >/dev/null ||
  e2e_fail "viewer folder not shown: $(cat "$E2E_XDG_OPEN_LOG")"
e2e_screenshot "$E2E_OUT/free-installed.png"

# Back: the main menu comes up where the list window was.
xdotool windowmove "$list" 200 150
sleep 0.5
before=$(xwininfo -id "$list" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} END {print x "," y}')
e2e_click_name "$list" 戻る
sleep 1
shown=$(e2e_current_window) || e2e_fail "no single window after back"
[ "$shown" = "$main" ] || e2e_fail "back showed window $shown, not the main menu $main"
after=$(xwininfo -id "$main" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} END {print x "," y}')
[ "$before" = "$after" ] || e2e_fail "main menu at $after, the list window was at $before"
e2e_alive "$pid" || e2e_fail "the program ended"
e2e_stop "$pid"
echo "PASS: FREE list, No, three installs byte for byte, folders shown, back"
