#!/usr/bin/env bash
# The program on the sample disc: its main window appears with the caption and
# the fixed client size, a second copy ends at once and leaves the first (also
# one that would ask for the disc folder), and the exit button ends the
# program with status 0.
source "$(dirname "$0")/lib.sh"
e2e_setup
[ -d "$KORIMAX_DISC" ] || e2e_fail "no sample disc at $KORIMAX_DISC"

e2e_start_program "$KORIMAX_DISC"
first=$E2E_PID
wid=$(e2e_find_window "$E2E_CAPTION_REGEX" 30) || e2e_fail "no window titled \"$E2E_CAPTION\""
[ "$(e2e_window_title "$wid")" = "$E2E_CAPTION" ] || e2e_fail "title is \"$(e2e_window_title "$wid")\""
size=$(e2e_window_size "$wid")
[ "$size" = "637x477" ] || e2e_fail "client size is $size, not 637x477"
sleep 1  # let the background and the buttons paint
e2e_screenshot "$E2E_OUT/main_window.png"

e2e_start_program "$KORIMAX_DISC"
second=$E2E_PID
e2e_wait_exit "$second" 10 || e2e_fail "the second copy is still running"
e2e_alive "$first" || e2e_fail "the first copy ended with the second"
[ "$(e2e_count_windows "$E2E_CAPTION_REGEX")" -eq 1 ] || e2e_fail "more than one main window"

# Without an argument, and with no disc beside it or among the media, a copy
# would ask for the disc folder; a second copy ends before it asks.
e2e_start_program
third=$E2E_PID
e2e_wait_exit "$third" 10 || e2e_fail "a second copy without an argument is still running"
[ "$E2E_STATUS" -eq 0 ] || e2e_fail "a second copy ended with status $E2E_STATUS"
e2e_alive "$first" || e2e_fail "the first copy ended with the second"

# The exit button.
e2e_click_name "$wid" "終 了"
e2e_wait_exit "$first" 15 || e2e_fail "the program did not end on its exit button"
[ "$E2E_STATUS" -eq 0 ] || e2e_fail "exit status $E2E_STATUS"
echo "PASS: main window, single instance and exit"
