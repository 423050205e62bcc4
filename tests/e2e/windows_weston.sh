#!/usr/bin/env bash
# Under weston's X window manager (weston on the X server, the program on its
# Xwayland), which reports no frame, places a window only when it is first
# mapped and never says where it put one: the main menu starts where the
# centring puts it, a list takes its place, and 戻る brings the main menu back
# exactly there, three times over without creeping. Skipped without weston.
command -v weston >/dev/null && command -v Xwayland >/dev/null || {
  echo "SKIP: weston or Xwayland is not installed"; exit 0; }
export E2E_WM=none
source "$(dirname "$0")/lib.sh"
e2e_setup
[ -d "$KORIMAX_DISC" ] || e2e_fail "no sample disc at $KORIMAX_DISC"

weston --backend=x11-backend.so --xwayland --width=1280 --height=1024 \
  --socket=korimax-e2e >"$E2E_TMP/wm.log" 2>&1 &
E2E_WM_PID=$!
xdisplay=""
for i in $(seq 100); do
  xdisplay=$(grep -o 'listening on display :[0-9]*' "$E2E_TMP/wm.log" | grep -o ':[0-9]*$' || true)
  [ -n "$xdisplay" ] && break
  sleep 0.1
done
[ -n "$xdisplay" ] || e2e_fail "weston started no Xwayland"
export DISPLAY=$xdisplay
# Xwayland starts on the first client; the check waits for weston's window
# manager to claim it, as a desktop that has been up a while has.
for i in $(seq 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.1
done
sleep 2
e2e_log "weston's Xwayland on $DISPLAY"


e2e_start_program "$KORIMAX_DISC"
pid=$E2E_PID
e2e_find_window "$E2E_CAPTION_REGEX" 30 >/dev/null || e2e_fail "no main window"
sleep 1.5
main=$(e2e_current_window) || e2e_fail "no single main window"
# Horizontally centred (the frame's sides are alike); the vertical place
# counts the title bar, so it is only logged.
place=$(e2e_client_at "$main")
[ "${place%,*}" = $(( (1280 - 637) / 2 )) ] || e2e_fail "the main menu at start-up: $place"
e2e_log "main menu at start-up: $place"
for round in 1 2 3; do
  e2e_click_name "$main" 無料ソフト300本
  sleep 1.5
  list=$(e2e_current_window) || e2e_fail "round $round: no list window"
  [ "$list" != "$main" ] || e2e_fail "round $round: the main menu is still in front"
  e2e_expect_at "$list" "$place" "round $round: the list over the main menu"
  e2e_click_name "$list" 戻る
  sleep 1.5
  main=$(e2e_current_window) || e2e_fail "round $round: no main menu after 戻る"
  e2e_expect_at "$main" "$place" "round $round: the main menu after 戻る"
  e2e_log "round $round: list and main menu at $place"
done
e2e_click_name "$main" "終 了"
e2e_wait_exit "$pid" 15 || e2e_fail "the program did not end on its exit button"
echo "PASS: under weston's X window manager, hand-over in place, no creep"
