#!/usr/bin/env bash
# The English layer on the real program. In an English locale, hovering
# 無料ソフト300本 shows a tooltip and the install question is taller (the
# English under the Japanese); in a Japanese locale the main menu, the hovered
# button, the FREE list and the question are pixel for pixel the screens of a
# run with --lang ja (the layer off). E2E_BASELINE_BIN, when set, names a build
# without the layer whose screens the Japanese run must also match.
source "$(dirname "$0")/lib.sh"
e2e_setup
[ -d "$KORIMAX_DISC" ] || e2e_fail "no sample disc at $KORIMAX_DISC"

# Whether a tooltip window is mapped (Qt's are override-redirect children of the root).
tooltip_shown() {
  local id
  for id in $(xwininfo -root -children | awk '$1 ~ /^0x/ {print $1}'); do
    xwininfo -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable' || continue
    xprop -id "$id" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q TOOLTIP && return 0
  done
  return 1
}

# run_scenes <tag> <LANG> <program> [arguments...]: the four screens as
# $E2E_OUT/<scene>-<tag>.png, the question box alone as box-<tag>.png, and
# whether the hover showed a tooltip in $E2E_TMP/tooltip-<tag>.
run_scenes() {
  local tag=$1 lang=$2 bin=$3 pid main list box
  shift 3
  unset LC_ALL LC_MESSAGES
  export LANG=$lang
  KORIMAX_BIN=$bin e2e_start_program "$@" "$KORIMAX_DISC"
  pid=$E2E_PID
  export LC_ALL=C.UTF-8
  main=$(e2e_find_window "$E2E_CAPTION_REGEX" 30) || e2e_fail "$tag: no main window"
  sleep 1
  e2e_screenshot "$E2E_OUT/main-$tag.png"
  e2e_move_name "$main" 無料ソフト300本
  sleep 2.5
  if tooltip_shown; then echo yes >"$E2E_TMP/tooltip-$tag"; else echo no >"$E2E_TMP/tooltip-$tag"; fi
  e2e_screenshot "$E2E_OUT/hover-$tag.png"
  xdotool click 1
  list=$(e2e_other_window "$E2E_CAPTION_REGEX" 10 "$main") || e2e_fail "$tag: no list window after button 2"
  # The pointer leaves the windows, so no tooltip stands over the next screens.
  xdotool mousemove 1270 1010
  sleep 1
  e2e_screenshot "$E2E_OUT/list-$tag.png"
  # The install button, clicked at once, before its tooltip can show.
  E2E_HOVER=0 e2e_click_name "$list" 解凍
  box=$(e2e_other_window "$E2E_CAPTION_REGEX" 5 "$main" "$list") || e2e_fail "$tag: no install question"
  xdotool mousemove 1270 1010
  sleep 1
  e2e_screenshot "$E2E_OUT/question-$tag.png"
  import -window "$box" "$E2E_OUT/box-$tag.png"
  e2e_window_size "$box" >"$E2E_TMP/box-$tag"
  e2e_click_name "$box" いいえ
  sleep 0.3
  e2e_stop "$pid"
}

same_pixels() {
  local a=$1 b=$2 ae
  ae=$(compare -metric AE "$a" "$b" null: 2>&1 || true)
  [ "$ae" = 0 ] && return 0
  e2e_log "$a and $b differ in $ae pixels"
  compare "$a" "$b" "${a%.png}-diff.png" 2>/dev/null || true
  return 1
}

run_scenes ja ja_JP.UTF-8 "$KORIMAX_BIN"
run_scenes off ja_JP.UTF-8 "$KORIMAX_BIN" --lang ja
run_scenes en en_US.UTF-8 "$KORIMAX_BIN"

for scene in main hover list question box; do
  same_pixels "$E2E_OUT/$scene-ja.png" "$E2E_OUT/$scene-off.png" ||
    e2e_fail "Japanese locale: the $scene screen differs from the one with the layer off"
done
[ "$(cat "$E2E_TMP/tooltip-ja")" = no ] || e2e_fail "Japanese locale: a tooltip on 無料ソフト300本"
[ "$(cat "$E2E_TMP/tooltip-en")" = yes ] || e2e_fail "English locale: no tooltip on 無料ソフト300本"
ja_height=$(cut -dx -f2 "$E2E_TMP/box-ja")
en_height=$(cut -dx -f2 "$E2E_TMP/box-en")
[ "$en_height" -gt "$ja_height" ] ||
  e2e_fail "English locale: the question is $(cat "$E2E_TMP/box-en"), not taller than $(cat "$E2E_TMP/box-ja")"
same_pixels "$E2E_OUT/main-ja.png" "$E2E_OUT/main-en.png" ||
  e2e_fail "English locale: the main menu itself changed"

if [ -n "${E2E_BASELINE_BIN:-}" ]; then
  run_scenes base ja_JP.UTF-8 "$E2E_BASELINE_BIN"
  for scene in main hover list question box; do
    same_pixels "$E2E_OUT/$scene-ja.png" "$E2E_OUT/$scene-base.png" ||
      e2e_fail "Japanese locale: the $scene screen differs from the build without the layer"
  done
  e2e_log "the Japanese screens match the build without the layer"
fi
echo "PASS: tooltip in English only; question $(cat "$E2E_TMP/box-ja") (ja) vs $(cat "$E2E_TMP/box-en") (en); Japanese screens identical"
