#!/usr/bin/env bash
# Windows stay where the user put them on a scaled screen, under a window
# manager, on a 2560 x 1600 screen: at QT_SCALE_FACTOR 2 and 1.5 and at a
# screen's own factor of 1.25 (QT_SCREEN_SCALE_FACTORS) the main menu starts
# whole on the screen about its middle; the FREE list opens over it; dragged
# elsewhere by its title bar and left with 戻る, it brings the main menu back
# where the list was, on the screen, three rounds running. The X server counts
# device pixels and the program places in the toolkit's pixels, so on a
# scaled screen a place can be one device pixel off (less than one of the
# program's pixels), never more.
source "$(dirname "$0")/lib.sh"
E2E_SCREEN=2560x1600x24
e2e_setup
[ -d "$KORIMAX_DISC" ] || e2e_fail "no sample disc at $KORIMAX_DISC"
screen_w=2560 screen_h=1600

# N of the program's pixels in device pixels at the scale under test.
px() { awk -v n="$1" -v s="$scale" 'BEGIN { printf "%d", n * s + 0.5 }'; }

# True when the places "X,Y" are at most $slack device pixels apart.
near() {
  awk -v a="$1" -v b="$2" -v d="$slack" 'BEGIN {
    split(a, p, ","); split(b, q, ","); dx = p[1] - q[1]; dy = p[2] - q[2]
    exit !(dx <= d && -dx <= d && dy <= d && -dy <= d) }'
}

# Waits up to three seconds for the program's one window, another than the
# one given, to have its client area near the place (the window manager may
# still be placing it, or the program mapping it afresh) and prints that
# window; else a screenshot and a failure that says where it is.
#   settle_near PLACE WHAT NOT-THIS-WINDOW
settle_near() {
  local want=$1 what=$2 before=$3 i wid at=nowhere
  for i in $(seq 30); do
    if wid=$(e2e_current_window) && [ "$wid" != "$before" ] &&
      at=$(e2e_client_at "$wid" 2>/dev/null) && near "$at" "$want"; then
      echo "$wid"
      return 0
    fi
    sleep 0.1
  done
  e2e_screenshot "$E2E_OUT/misplaced-$run.png"
  e2e_fail "$run: $what: client area at $at, not at $want"
}

# Fails unless the window's client area lies whole on the screen.
expect_on_screen() {
  local at x y
  at=$(e2e_client_at "$1")
  x=${at%,*} y=${at#*,}
  if ((x < 0 || y < 0 || x + $(px 637) > screen_w || y + $(px 477) > screen_h)); then
    e2e_screenshot "$E2E_OUT/off-screen-$run.png"
    e2e_fail "$run: $2: client area at $at, not whole on the ${screen_w}x${screen_h} screen"
  fi
}

# Drags the window by its title bar with the mouse, as a user does.
drag_by_title() {
  local wid=$1 dx=$2 dy=$3 at x y
  at=$(e2e_client_at "$wid")
  x=$((${at%,*} + $(px 300))) y=$((${at#*,} - ft / 2))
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

# Where the user drags the list in each round, in device pixels: odd ones,
# between two of the program's pixels when scaled.
drags=("121 81" "-241 -161" "181 101")

# The rounds at one scale: run_at NAME SCALE VARIABLE=VALUE
run_at() {
  local setting=$3 pid main list place before round dx dy at
  run=$1 scale=$2
  slack=$([ "$scale" = 1 ] && echo 0 || echo 1)
  export "${setting?}"
  e2e_start_program "$KORIMAX_DISC"
  pid=$E2E_PID
  unset "${setting%%=*}"
  e2e_find_window "$E2E_CAPTION_REGEX" 30 >/dev/null || e2e_fail "$run: no main window"
  sleep 1
  main=$(e2e_current_window) || e2e_fail "$run: no main window after start-up"
  [ "$(e2e_window_size "$main")" = "$(px 637)x$(px 477)" ] ||
    e2e_fail "$run: the client area is $(e2e_window_size "$main"), not scaled by $scale"
  # The frame as the window manager reports it, in device pixels.
  read -r fl fr ft fb < <(xprop -id "$main" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
  [ -n "$fb" ] || e2e_fail "$run: the window manager reports no frame"

  # Whole on the screen, its middle 10 of its pixels above the screen's
  # (off by no more than the frame, which its outer size counts).
  expect_on_screen "$main" "the main menu at start-up"
  at=$(e2e_client_at "$main")
  slack=$((fl + fr + ft + fb + 1)) near "$((${at%,*} + $(px 637) / 2)),$((${at#*,} + $(px 477) / 2))" \
    "$((screen_w / 2)),$((screen_h / 2 - $(px 10)))" ||
    e2e_fail "$run: the main menu at $at is not about the middle of the screen"

  place=$(e2e_client_at "$main")
  for round in 1 2 3; do
    e2e_click_name "$main" 無料ソフト300本             # the FREE list
    list=$(settle_near "$place" "round $round: the list over the main menu" "$main") || exit 1
    read -r dx dy <<<"${drags[round - 1]}"
    before=$(e2e_client_at "$list")
    drag_by_title "$list" "$dx" "$dy"
    sleep 0.5
    place=$(e2e_client_at "$list")
    [ "$place" != "$before" ] || e2e_fail "$run round $round: the list did not move"
    e2e_click_name "$list" 戻る
    main=$(settle_near "$place" "round $round: the main menu after 戻る" "$list") || exit 1
    expect_on_screen "$main" "round $round: the main menu after 戻る"
    e2e_log "$run round $round: list at $place, main menu at $(e2e_client_at "$main")"
  done
  # The program's looks at where a window went end within a second: it stays.
  sleep 1.5
  at=$(e2e_client_at "$main")
  near "$at" "$place" || e2e_fail "$run: the main menu moved on to $at after it came back at $place"
  e2e_screenshot "$E2E_OUT/$run.png"

  e2e_click_name "$main" "終 了"
  e2e_wait_exit "$pid" 15 || e2e_fail "$run: the program did not end on its exit button"
}

run_at scale2 2 QT_SCALE_FACTOR=2
run_at scale1_5 1.5 QT_SCALE_FACTOR=1.5
run_at screen1_25 1.25 QT_SCREEN_SCALE_FACTORS=1.25
echo "PASS: start-up place and hand-over after a drag at 2x, 1.5x and a screen's 1.25x"
