#!/usr/bin/env bash
# The reading room on the sample disc: main menu button 9 opens the book menu,
# the read-first window shows BOOK\README.txt and its set-up button starts
# BOOK\bbj_17.EXE, a writer's title list shows the name and the titles, and a
# double-click on a title hands BOOK\AUTHORnn\<file> to the desktop opener.
source "$(dirname "$0")/lib.sh"
e2e_setup
e2e_stub_wine
[ -d "$KORIMAX_DISC/BOOK" ] || e2e_fail "no BOOK folder on the sample disc at $KORIMAX_DISC"

# Waits until the log file has more than the given number of lines.
wait_for_lines() {
  local file=$1 count=$2 i
  for i in $(seq 50); do
    [ "$(wc -l <"$file")" -gt "$count" ] && return 0
    sleep 0.1
  done
  return 1
}

e2e_start_program "$KORIMAX_DISC"
pid=$E2E_PID
wid=$(e2e_find_window "$E2E_CAPTION_REGEX" 30) || e2e_fail "no main window"
sleep 1

# Main menu button 9 (digital novels): the book menu takes the main menu's place.
e2e_click_name "$wid" デジタル小説
sleep 1.5
[ "$(e2e_count_windows "$E2E_CAPTION_REGEX")" -eq 1 ] || e2e_fail "not exactly one window after button 9"
book=$(e2e_find_window "$E2E_CAPTION_REGEX" 10) || e2e_fail "no book menu"
e2e_screenshot "$E2E_OUT/book_menu.png"

# Read first: the set-up window with the read-me text.
e2e_click_name "$book" 最初にお読みください
sleep 1.5
setup=$(e2e_find_window "$E2E_CAPTION_REGEX" 10) || e2e_fail "no set-up window"
e2e_screenshot "$E2E_OUT/book_setup.png"

# The set-up button starts the browser's set-up program (a Windows program).
e2e_click_name "$setup" エキスパンドブックブラウザのインストール
wait_for_lines "$E2E_WINE_LOG" 0 || e2e_fail "the set-up button started nothing"
grep -q "/BOOK/bbj_17.EXE" "$E2E_WINE_LOG" || e2e_fail "started: $(cat "$E2E_WINE_LOG")"
e2e_log "set-up started: $(cat "$E2E_WINE_LOG")"

# Back to a fresh book menu, then writer 2.
e2e_click_name "$setup" 戻る
sleep 1.5
book=$(e2e_find_window "$E2E_CAPTION_REGEX" 10) || e2e_fail "no book menu after back"
e2e_click_name "$book" "北条 透"
sleep 1.5
list=$(e2e_find_window "$E2E_CAPTION_REGEX" 10) || e2e_fail "no title list"
[ "$(e2e_count_windows "$E2E_CAPTION_REGEX")" -eq 1 ] || e2e_fail "not exactly one window with the title list"
e2e_screenshot "$E2E_OUT/book_titles.png"

# A double-click on the first title, "  夜行列車 " with the file yakou.ebk.
e2e_move_name "$list" /夜行列車/
sleep 0.3
xdotool click --repeat 2 --delay 80 1
wait_for_lines "$E2E_XDG_OPEN_LOG" 0 || e2e_fail "the double-click opened nothing"
grep -q "/BOOK/AUTHOR02/yakou.ebk" "$E2E_XDG_OPEN_LOG" || e2e_fail "opened: $(cat "$E2E_XDG_OPEN_LOG")"
e2e_log "opened: $(cat "$E2E_XDG_OPEN_LOG")"

# Enter on the second title, "Blue Moon", whose file name comes from the title.
xdotool key Down Return
wait_for_lines "$E2E_XDG_OPEN_LOG" 1 || e2e_fail "Enter opened nothing"
sed -n 2p "$E2E_XDG_OPEN_LOG" | grep -Eq "/BOOK/AUTHOR02/Blue(%20| )Moon\.ebk" ||
  e2e_fail "Enter opened: $(sed -n 2p "$E2E_XDG_OPEN_LOG")"

e2e_alive "$pid" || e2e_fail "the program ended"
# Back to the book menu, back to the main menu, then its exit button.
e2e_click_name "$list" 戻る
sleep 1.5
book=$(e2e_find_window "$E2E_CAPTION_REGEX" 10) || e2e_fail "no book menu after the title list"
e2e_click_name "$book" 戻る
sleep 1.5
main=$(e2e_find_window "$E2E_CAPTION_REGEX" 10) || e2e_fail "no main menu after back"
e2e_click_name "$main" "終 了"
e2e_wait_exit "$pid" 15 || e2e_fail "the program did not end on its exit button"
[ "$E2E_STATUS" -eq 0 ] || e2e_fail "exit status $E2E_STATUS"
echo "PASS: book menu, reader set-up, title list and opening a title"
