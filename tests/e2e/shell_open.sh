#!/usr/bin/env bash
# The main menu hands the disc's folders and documents to the desktop's
# opener and its set-up programs to wine, with host paths: the ICON button,
# the read-me button and the BBplus button.
source "$(dirname "$0")/lib.sh"
e2e_setup
e2e_stub_wine
[ -d "$KORIMAX_DISC" ] || e2e_fail "no sample disc at $KORIMAX_DISC"
disc=$(cd "$KORIMAX_DISC" && pwd -P)

e2e_start_program "$KORIMAX_DISC"
pid=$E2E_PID
wid=$(e2e_find_window "$E2E_CAPTION_REGEX" 30) || e2e_fail "no main window"

e2e_click_name "$wid" アイコン             # button 6: ICON
e2e_wait_line "$E2E_XDG_OPEN_LOG" "^file://$disc/ICON\$" || e2e_fail "ICON not opened: $(cat "$E2E_XDG_OPEN_LOG")"

e2e_click_name "$wid" お読みください       # button 17: Readme.txt
# The editor gets a UTF-8 copy of the disc's Shift-JIS Readme.txt.
readme=$(e2e_wait_line "$E2E_XDG_OPEN_LOG" "^file://$HOME/\.cache/korimax-menu/text/[0-9a-f]+/Readme\.txt\$") ||
  e2e_fail "Readme.txt not opened: $(cat "$E2E_XDG_OPEN_LOG")"
iconv -f CP932 -t UTF-8 "$disc/Readme.txt" | tr -d '\r' | cmp -s - "${readme#file://}" ||
  e2e_fail "the opened Readme.txt is not the disc's text in UTF-8"

e2e_click_name "$wid" BBplus               # button 20: BBplus\BB_setup.exe
line=$(e2e_wait_line "$E2E_WINE_LOG" "BB_setup.exe") || e2e_fail "wine not started: $(cat "$E2E_WINE_LOG")"
[ "$line" = "$disc/BBplus	$disc/BBplus/BB_setup.exe" ] || e2e_fail "wine started as: $line"

[ "$(wc -l <"$E2E_XDG_OPEN_LOG")" -eq 2 ] || e2e_fail "opener asked: $(cat "$E2E_XDG_OPEN_LOG")"
e2e_alive "$pid" || e2e_fail "the program ended"
e2e_stop "$pid"
echo "PASS: folders and documents to the opener, programs to wine"
