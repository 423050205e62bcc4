#!/usr/bin/env bash
# An error that no handler catches (a background picture that cannot be
# loaded) is shown in a message box with the program's default title, goes
# to stderr on one line, and ends the program with a non-zero status.
# The box is answered from the keyboard: no bus is needed.
E2E_BUS=none
source "$(dirname "$0")/lib.sh"
e2e_setup
[ -d "$KORIMAX_DISC" ] || e2e_fail "no sample disc at $KORIMAX_DISC"

disc="$E2E_TMP/disc"
cp -r "$KORIMAX_DISC" "$disc"
printf 'not a picture' >"$disc/MENU/TOP.bmp"

e2e_start_program "$disc"
pid=$E2E_PID
box=$(e2e_find_window '^Korimx200310$' 30) || e2e_fail "no message box titled Korimx200310"
e2e_screenshot "$E2E_OUT/uncaught_error.png"
[ "$(e2e_count_windows "$E2E_CAPTION_REGEX")" -eq 0 ] || e2e_fail "the main window showed"
err="$E2E_TMP/program.0.err"
lines=$(grep -c '^korimax-menu: ' "$err" || true)
[ "$lines" -eq 1 ] || e2e_fail "$lines error lines on stderr"
e2e_alive "$pid" || e2e_fail "ended before the box was answered"

xdotool windowfocus --sync "$box" key Return
e2e_wait_exit "$pid" 10 || e2e_fail "still running after the box was answered"
[ "$E2E_STATUS" -ne 0 ] || e2e_fail "exit status 0"
echo "PASS: uncaught error: box, one line ($(grep '^korimax-menu: ' "$err")), status $E2E_STATUS"
