#!/usr/bin/env bash
# The keyboard drives the windows: in the main menu Tab three times and Enter
# open the FREE list (button 2); Esc there brings the main menu back; Tab to
# button 2 again and Space opens the list; Shift+Tab from its list to 戻る and
# Enter bring the main menu back. A second start, with the first copy's
# window minimized, ends with status 0, says so on stderr and leaves the
# first copy's window mapped and active.
source "$(dirname "$0")/lib.sh"
e2e_setup
[ -d "$KORIMAX_DISC" ] || e2e_fail "no sample disc at $KORIMAX_DISC"

# Waits until the window is the one the window manager made active.
expect_active() {
  local wid=$1 what=$2 i
  for i in $(seq 50); do
    [ "$(xdotool getactivewindow 2>/dev/null)" = "$wid" ] && return 0
    sleep 0.1
  done
  e2e_screenshot "$E2E_OUT/not-active.png"
  e2e_fail "$what: window $wid is not active (active: $(xdotool getactivewindow 2>&1))"
}

map_state() { xwininfo -id "$1" | awk '/Map State:/ {print $NF}'; }

# Sends keys to whatever window has the focus, as typing does.
keys() {
  local k
  for k in "$@"; do
    xdotool key "$k"
    sleep 0.2
  done
}

e2e_start_program "$KORIMAX_DISC"
pid=$E2E_PID
main=$(e2e_find_window "$E2E_CAPTION_REGEX" 30) || e2e_fail "no main window"
expect_active "$main" "the main menu at start-up"
sleep 0.5

keys Tab Tab Tab
sleep 0.3
e2e_screenshot "$E2E_OUT/main-tab3.png"
keys Return
sleep 1
list=$(e2e_current_window) || e2e_fail "no single window after Tab Tab Tab Enter"
[ "$list" != "$main" ] || e2e_fail "Tab Tab Tab Enter left the main menu in front"
expect_active "$list" "the list window"
e2e_screenshot "$E2E_OUT/list.png"
keys Escape
sleep 1
back=$(e2e_current_window) || e2e_fail "no single window after Esc"
[ "$back" = "$main" ] || e2e_fail "Esc in the list showed window $back, not the main menu $main"
expect_active "$main" "the main menu after Esc"

keys Tab Tab Tab space
sleep 1
list=$(e2e_current_window) || e2e_fail "no single window after Tab Tab Tab Space"
[ "$list" != "$main" ] || e2e_fail "Space did not press button 2"
expect_active "$list" "the list window again"
keys shift+Tab
sleep 0.3
e2e_screenshot "$E2E_OUT/list-back-focused.png"
keys Return
sleep 1
back=$(e2e_current_window) || e2e_fail "no single window after Shift+Tab Enter"
[ "$back" = "$main" ] || e2e_fail "Shift+Tab Enter in the list showed $back, not the main menu"

# ---- the second start ----
xdotool windowminimize "$main"
for i in $(seq 50); do [ "$(map_state "$main")" != IsViewable ] && break; sleep 0.1; done
[ "$(map_state "$main")" != IsViewable ] || e2e_fail "the main menu did not minimize"
e2e_start_program "$KORIMAX_DISC"
second=$E2E_PID
e2e_wait_exit "$second" 10 || e2e_fail "the second copy is still running"
[ "$E2E_STATUS" -eq 0 ] || e2e_fail "the second copy ended with status $E2E_STATUS"
grep -q "its window was brought to the front" "$E2E_TMP/program.1.err" ||
  e2e_fail "the second copy did not say it raised the first: $(cat "$E2E_TMP/program.1.err")"
for i in $(seq 50); do [ "$(map_state "$main")" = IsViewable ] && break; sleep 0.1; done
[ "$(map_state "$main")" = IsViewable ] || e2e_fail "the first copy's window is still minimized"
expect_active "$main" "the first copy after the second start"
e2e_alive "$pid" || e2e_fail "the first copy ended"
sleep 0.5  # let the window mapped again paint
e2e_screenshot "$E2E_OUT/raised.png"

e2e_click_name "$main" "終 了"
e2e_wait_exit "$pid" 15 || e2e_fail "the program did not end on its exit button"
echo "PASS: Tab, Enter, Space, Shift+Tab and Esc drive the menu and a list; a second start raises the first"
