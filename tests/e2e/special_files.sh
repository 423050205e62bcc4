#!/usr/bin/env bash
# A disc copy with FIFOs where the viewers expect pictures: thumbnail 2 of the
# first photo set and the second wallpaper of collection 2. Both viewers go on
# answering: the photo index pages step on and back, the wallpaper viewer
# steps past the FIFO to the third wallpaper, and the exit button still ends
# the program. Screenshots of every stage go to $E2E_OUT.
source "$(dirname "$0")/lib.sh"
e2e_setup
[ -d "$KORIMAX_DISC" ] || e2e_fail "no sample disc at $KORIMAX_DISC"
disc="$E2E_TMP/disc"
cp -r "$KORIMAX_DISC" "$disc"
rm "$disc/IDOL/INDEX/S01_02.JPG" "$disc/WALL/WALL2/hoshizora_800.jpg"
mkfifo "$disc/IDOL/INDEX/S01_02.JPG" "$disc/WALL/WALL2/hoshizora_800.jpg"

# Clicks the control of that name and waits up to five seconds for the window
# to show something else:  click_changes WID CONTROL SHOT
click_changes() {
  local wid=$1 control=$2 name=$3 i
  import -window "$wid" "$E2E_OUT/$name.before.png"
  e2e_click_name "$wid" "$control"
  for i in $(seq 20); do
    sleep 0.25
    import -window "$wid" "$E2E_OUT/$name.png"
    [ "$(compare -metric AE "$E2E_OUT/$name.before.png" "$E2E_OUT/$name.png" null: 2>&1 || true)" != "0" ] &&
      return 0
  done
  return 1
}

e2e_start_program "$disc"
pid=$E2E_PID
main=$(e2e_find_window "$E2E_CAPTION_REGEX" 30) || e2e_fail "no main window"
sleep 1

# ---- photo set 1, thumbnail 2 a FIFO ----
e2e_click_name "$main" 撮り下ろしアイドル写真集        # main menu button 4
sleep 1
menu=$(e2e_current_window) || e2e_fail "no single window after button 4"
e2e_click_name "$menu" "/^PHOTO 01 /"                  # set 1
sleep 1
viewer=$(e2e_current_window) || e2e_fail "no photo viewer"
[ "$viewer" != "$menu" ] || e2e_fail "the photo viewer did not open"
e2e_screenshot "$E2E_OUT/idol_page1.png"
click_changes "$viewer" "NEXT >>" idol_page2 ||
  e2e_fail "NEXT >> changed nothing: the photo viewer does not answer"
click_changes "$viewer" "<< BACK" idol_back_to_page1 ||
  e2e_fail "<< BACK changed nothing: the photo viewer does not answer"
main=$(e2e_gallery_to_main "$viewer") || e2e_fail "no way back from the photo viewer"

# ---- wallpaper collection 2, wallpaper 2 a FIFO ----
e2e_click_name "$main" 壁紙                            # main menu button 5
sleep 1
menu=$(e2e_current_window) || e2e_fail "no single window after button 5"
e2e_click_name "$menu" "/^WALL 2 /"                    # collection 2
sleep 1
viewer=$(e2e_current_window) || e2e_fail "no wallpaper viewer"
[ "$viewer" != "$menu" ] || e2e_fail "the wallpaper viewer did not open"
click_changes "$viewer" "NEXT >>" wall2_2 ||
  e2e_fail "NEXT >> to the FIFO changed nothing: the wallpaper viewer does not answer"
click_changes "$viewer" "NEXT >>" wall2_3 ||
  e2e_fail "NEXT >> past the FIFO changed nothing: the wallpaper viewer does not answer"
main=$(e2e_gallery_to_main "$viewer") || e2e_fail "no way back from the wallpaper viewer"
e2e_click_name "$main" "終 了"
e2e_wait_exit "$pid" 15 || e2e_fail "the program did not end on its exit button"
[ "$E2E_STATUS" -eq 0 ] || e2e_fail "exit status $E2E_STATUS"
echo "PASS: FIFOs in place of a thumbnail and a wallpaper; both viewers answered"
