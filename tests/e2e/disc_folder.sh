#!/usr/bin/env bash
# Where the disc comes from: --help and --version answer without a display;
# a folder that does not hold the disc is named in a box and the folder
# chooser opens at it; the disc picked there starts the main menu; a cancel
# in the chooser ends the program with status 1.
# Boxes and the chooser are answered from the keyboard: no bus is needed.
E2E_BUS=none
source "$(dirname "$0")/lib.sh"
e2e_setup
[ -d "$KORIMAX_DISC" ] || e2e_fail "no sample disc at $KORIMAX_DISC"
disc=$(cd "$KORIMAX_DISC" && pwd -P)
chooser='^CD-ROM のフォルダかイメージを選んでください$'

help=$(env -u DISPLAY QT_QPA_PLATFORM= "$KORIMAX_BIN" --help) || e2e_fail "--help failed"
grep -q '^Usage: korimax-menu \[DISC_FOLDER | DISC_IMAGE\]' <<<"$help" || e2e_fail "--help printed: $help"
version=$(env -u DISPLAY QT_QPA_PLATFORM= "$KORIMAX_BIN" --version) || e2e_fail "--version failed"
[[ "$version" =~ ^korimax-menu\ [0-9]+\.[0-9]+ ]] || e2e_fail "--version printed: $version"

# A wrong folder: the box, then the chooser at that folder.
wrong="$E2E_TMP/not the disc"
mkdir -p "$wrong/MENU"
e2e_start_program "$wrong"
pid=$E2E_PID
box=$(e2e_find_window '^Korimx200310$' 20) || e2e_fail "no box about the wrong folder"
e2e_screenshot "$E2E_OUT/not_disc_box.png"
grep -qF "MENU/TOP.bmp not found in $wrong" "$E2E_TMP/program.0.err" ||
  e2e_fail "stderr: $(cat "$E2E_TMP/program.0.err")"
xdotool windowfocus --sync "$box" key Return
dialog=$(e2e_find_window "$chooser" 20) || e2e_fail "no folder chooser after the box"
e2e_alive "$pid" || e2e_fail "the program ended after the box"
sleep 0.5
e2e_screenshot "$E2E_OUT/chooser.png"

# The disc typed into the chooser's folder field.
xdotool windowfocus --sync "$dialog"
xdotool type --delay 10 "$disc"
xdotool key Return
main=$(e2e_find_window "$E2E_CAPTION_REGEX" 30) || e2e_fail "no main menu after the disc was picked"
e2e_stop "$pid"

# Cancel ends the program with status 1.
e2e_start_program "$wrong"
pid=$E2E_PID
box=$(e2e_find_window '^Korimx200310$' 20) || e2e_fail "no box the second time"
xdotool windowfocus --sync "$box" key Return
dialog=$(e2e_find_window "$chooser" 20) || e2e_fail "no folder chooser the second time"
xdotool windowfocus --sync "$dialog" key Escape
e2e_wait_exit "$pid" 10 || e2e_fail "still running after the chooser was cancelled"
[ "$E2E_STATUS" -eq 1 ] || e2e_fail "exit status $E2E_STATUS after a cancel"
echo "PASS: help and version, a wrong folder told and asked again, the disc picked, cancel"
