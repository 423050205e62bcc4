#!/usr/bin/env bash
# Windows stay where the user put them, under a window manager: the main menu
# starts 10 pixels above the middle of the screen with its frame counted; a
# list window dragged elsewhere and left with 戻る brings the main menu back
# with its client area exactly where the list's was; going there and back
# again and again does not creep, also through the wallpaper menu (whose
# return loads a fresh main menu).
source "$(dirname "$0")/lib.sh"
e2e_setup
[ -d "$KORIMAX_DISC" ] || e2e_fail "no sample disc at $KORIMAX_DISC"

# Drags the window by its title bar with the mouse, as a user does.
drag_by_title() {
  local wid=$1 dx=$2 dy=$3 at x y
  at=$(e2e_client_at "$wid")
  x=$(( ${at%,*} + 300 )) y=$(( ${at#*,} - ft / 2 ))
  xdotool mousemove "$x" "$y"
  sleep 0.2
  xdotool mousedown 1
  sleep 0.2
  xdotool mousemove "$((x + dx / 2))" "$((y + dy / 2))"
  sleep 0.1
  xdotool mousemove "$((x + dx))" "$((y + dy))"
  sleep 0.2
  xdotool mouseup 1
}

e2e_start_program "$KORIMAX_DISC"
pid=$E2E_PID
main=$(e2e_find_window "$E2E_CAPTION_REGEX" 30) || e2e_fail "no main window"
sleep 1

# The frame as the window manager reports it: left, right, top, bottom.
read -r fl fr ft fb < <(xprop -id "$main" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
[ -n "$fb" ] || e2e_fail "the window manager reports no frame"
e2e_log "frame: left $fl right $fr top $ft bottom $fb"
# left = (screen width - window width) / 2, top = (screen height - window
# height) / 2 - 150 twips, in twips with the outer size, then whole pixels.
outer_w=$(( (637 + fl + fr) * 15 )) outer_h=$(( (477 + ft + fb) * 15 ))
left=$(( (1280 * 15 - outer_w) / 2 )) top=$(( (1024 * 15 - outer_h) / 2 - 150 ))
left=$(awk -v t=$left 'BEGIN { printf "%d", t / 15 + 0.5 }')
top=$(awk -v t=$top 'BEGIN { printf "%d", t / 15 + 0.5 }')
e2e_expect_at "$main" "$((left + fl)),$((top + ft))" "the main menu at start-up"
e2e_screenshot "$E2E_OUT/start.png"

# Button 2 opens the FREE list; the list takes the main menu's place.
place=$(e2e_client_at "$main")
for round in 1 2 3; do
  e2e_click_name "$main" 無料ソフト300本
  sleep 1
  list=$(e2e_current_window) || e2e_fail "round $round: no list window"
  [ "$list" != "$main" ] || e2e_fail "round $round: the main menu is still in front"
  e2e_expect_at "$list" "$place" "round $round: the list over the main menu"
  # The user drags it elsewhere by its title bar (odd rounds), or a tool
  # moves it (even rounds).
  before=$(e2e_client_at "$list")
  if [ $((round % 2)) -eq 1 ]; then
    drag_by_title "$list" $((40 * round)) $((30 * round))
  else
    xdotool windowmove "$list" $((150 + 40 * round)) $((100 + 30 * round))
  fi
  sleep 0.5
  place=$(e2e_client_at "$list")
  [ "$place" != "$before" ] || e2e_fail "round $round: the list did not move"
  e2e_click_name "$list" 戻る
  sleep 1
  main=$(e2e_current_window) || e2e_fail "round $round: no main menu after 戻る"
  e2e_expect_at "$main" "$place" "round $round: the main menu after 戻る"
  e2e_log "round $round: list and main menu at $place"
done
e2e_screenshot "$E2E_OUT/after_lists.png"

# The wallpaper menu unloads the main menu; its 戻る loads a fresh one there.
for round in 1 2; do
  e2e_click_name "$main" 壁紙
  sleep 1
  menu=$(e2e_current_window) || e2e_fail "wallpaper round $round: no wallpaper menu"
  e2e_expect_at "$menu" "$place" "wallpaper round $round: the menu over the main menu"
  e2e_click_name "$menu" 戻る
  sleep 1
  main=$(e2e_current_window) || e2e_fail "wallpaper round $round: no main menu"
  e2e_expect_at "$main" "$place" "wallpaper round $round: the fresh main menu"
done

e2e_click_name "$main" "終 了"
e2e_wait_exit "$pid" 15 || e2e_fail "the program did not end on its exit button"
echo "PASS: start-up place, hand-over after a drag, no creep"
