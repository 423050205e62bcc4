#!/usr/bin/env bash
# The picture galleries on the sample disc, through the real program:
# - the wallpaper menu on its background, collection 2 (a 1024 x 768 JPEG
#   first), NEXT >>, << BACK from the second and Enter stepping; after each
#   step another process reads the clipboard as image/png and gets the
#   wallpaper on screen pixel for pixel;
# - the photo-set menu on its background, the 30-photo set with three index
#   pages on theirs, << BACK to page 3, a thumbnail click (photo 30 on the
#   screen and the clipboard, on black), the profile page after the last
#   photo, and 戻る back to page 3 on its background;
# - back to the main menu and its exit button.
# Screenshots of every stage go to $E2E_OUT.
source "$(dirname "$0")/lib.sh"
e2e_setup
[ -d "$KORIMAX_DISC" ] || e2e_fail "no sample disc at $KORIMAX_DISC"
disc=$(cd "$KORIMAX_DISC" && pwd -P)
work="$E2E_TMP/gallery"
mkdir -p "$work"

# The window's client area as a PNG.
shoot_window() {
  import -window "$1" "$2"
}

# Number of pixels that differ between two pictures (or two regions).
differing_pixels() {
  compare -metric AE "$1" "$2" null: 2>&1 || true
}

# The colour of one pixel of a picture, as ImageMagick names it.
pixel_at() {
  convert "$1" -crop "1x1+$2+$3" +repage -format '%[pixel:p{0,0}]' info:
}

# True when the screenshot shows the disc picture's pixel at (x, y).
shows_background_at() {
  [ "$(pixel_at "$1" "$3" "$4")" = "$(pixel_at "$2" "$3" "$4")" ]
}

# Runs a check until it succeeds, for up to five seconds: the window may
# not have painted yet.
eventually() {
  local i
  for i in $(seq 20); do
    "$@" && return 0
    sleep 0.25
  done
  return 1
}

# True when the window shows the clipboard's picture (placed at left, top)
# within the client area from (10, 45) to (630, 405), where no control lies.
screen_shows() {
  local wid=$1 name=$2 left=$3 top=$4 w=$5 h=$6
  shoot_window "$wid" "$E2E_OUT/$name.png"
  local x0=$(( left > 10 ? left : 10 )) y0=$(( top > 45 ? top : 45 ))
  local x1=$(( left + w < 630 ? left + w : 630 )) y1=$(( top + h < 405 ? top + h : 405 ))
  local cw=$(( x1 - x0 )) ch=$(( y1 - y0 ))
  convert "$E2E_OUT/$name.png" -crop "${cw}x${ch}+${x0}+${y0}" +repage "$work/$name.screen.png"
  convert "$work/$name.clip.png" -crop "${cw}x${ch}+$((x0 - left))+$((y0 - top))" +repage "$work/$name.part.png"
  [ "$(differing_pixels "$work/$name.screen.png" "$work/$name.part.png")" = "0" ]
}

# Checks that the clipboard holds the disc picture, and that the window shows
# it where no control lies: the client area from (10, 45) to (630, 405)
# against the same part of the picture, placed at its centred position.
check_wallpaper() {
  local wid=$1 picture=$2 name=$3
  local size w h left top
  size=$(identify -format '%wx%h' "$picture")
  w=${size%x*}
  h=${size#*x}
  e2e_clipboard_png "$work/$name.clip.png" "$size" || e2e_fail "$name: clipboard does not hold a $size picture"
  [ "$(differing_pixels "$work/$name.clip.png" "$picture")" = "0" ] ||
    e2e_fail "$name: the clipboard differs from $(basename "$picture")"
  # Centred over the area above the strip: in twips, then whole pixels.
  left=$(( (9555 / 2 - w * 15 / 2) ))
  top=$(( (6405 / 2 - h * 15 / 2) ))
  left=$(awk -v t=$left 'BEGIN { printf "%d", (t >= 0 ? t / 15 + 0.5 : t / 15 - 0.5) }')
  top=$(awk -v t=$top 'BEGIN { printf "%d", (t >= 0 ? t / 15 + 0.5 : t / 15 - 0.5) }')
  eventually screen_shows "$wid" "$name" "$left" "$top" "$w" "$h" ||
    e2e_fail "$name: the window does not show the clipboard's picture at ($left, $top)"
  e2e_log "$name: $size on the clipboard and on screen at ($left, $top)"
}

e2e_start_program "$KORIMAX_DISC"
pid=$E2E_PID
main=$(e2e_find_window "$E2E_CAPTION_REGEX" 30) || e2e_fail "no main window"
sleep 1

# ---- wallpapers ----
e2e_click_name "$main" 壁紙                            # main menu button 5
sleep 1
menu=$(e2e_current_window) || e2e_fail "no single window after button 5"
[ "$menu" != "$main" ] || e2e_fail "the main menu is still in front"
shoot_window "$menu" "$E2E_OUT/wall_menu.png"
shows_background_at "$E2E_OUT/wall_menu.png" "$disc/MENU/wallmenu.bmp" 3 3 ||
  e2e_fail "the wallpaper menu does not show MENU\\wallmenu.bmp"

e2e_click_name "$menu" "/^WALL 2 /"                    # collection 2
sleep 1
viewer=$(e2e_current_window) || e2e_fail "no single window after collection 2"
check_wallpaper "$viewer" "$disc/WALL/WALL2/yakei_1024.jpg" wall2_1
targets=$(xclip -selection clipboard -t TARGETS -o)
for t in image/png image/bmp; do
  grep -qx "$t" <<<"$targets" || e2e_fail "the clipboard offers no $t: $targets"
done
xclip -selection clipboard -t image/bmp -o >"$work/wall2_1.bmp"
[ "$(differing_pixels "$work/wall2_1.bmp" "$work/wall2_1.clip.png")" = "0" ] ||
  e2e_fail "the clipboard's image/bmp differs from its image/png"
e2e_click_name "$viewer" "NEXT >>"
check_wallpaper "$viewer" "$disc/WALL/WALL2/hoshizora_800.jpg" wall2_2
e2e_click_name "$viewer" "<< BACK"                     # from the second
check_wallpaper "$viewer" "$disc/WALL/WALL2/yakei_1024.jpg" wall2_back
e2e_click_name "$viewer" "NEXT >>"
check_wallpaper "$viewer" "$disc/WALL/WALL2/hoshizora_800.jpg" wall2_next
xdotool key --window "$viewer" Return                  # Enter steps forward
check_wallpaper "$viewer" "$disc/WALL/WALL2/mangetsu_640.bmp" wall2_3
xdotool key --window "$viewer" Return                  # and wraps to the first
check_wallpaper "$viewer" "$disc/WALL/WALL2/yakei_1024.jpg" wall2_4

main=$(e2e_gallery_to_main "$viewer") || e2e_fail "no way back from the wallpaper viewer"

# ---- photo sets ----
e2e_click_name "$main" 撮り下ろしアイドル写真集        # main menu button 4
sleep 1
menu=$(e2e_current_window) || e2e_fail "no single window after button 4"
shoot_window "$menu" "$E2E_OUT/idol_menu.png"
shows_background_at "$E2E_OUT/idol_menu.png" "$disc/MENU/IDOLmenu.bmp" 3 3 ||
  e2e_fail "the photo-set menu does not show MENU\\IDOLmenu.bmp"
e2e_click_name "$menu" "/^PHOTO 01 /"                  # set 1: 30 photos
sleep 1
viewer=$(e2e_current_window) || e2e_fail "no photo viewer"

# The thumbnail in slot s of the shown page is INDEX\S01_{nn}.JPG, whole, at
# its grid place: centred on the grid's centre of the slot (in twips, then
# whole pixels). Neighbours on the grid must not cover any of it.
slot_shows() {
  local wid=$1 shot=$2 slot=$3 photo=$4 cxs=(1866 3807 5748 7689) cys=(1571 3202 4833)
  local thumb="$disc/IDOL/INDEX/S01_$(printf %02d "$photo").JPG" size w h left top
  size=$(identify -format '%wx%h' "$thumb")
  w=${size%x*}
  h=${size#*x}
  left=$(awk -v t=$(( ${cxs[$((slot % 4))]} - w * 15 / 2 )) 'BEGIN { printf "%d", t / 15 + 0.5 }')
  top=$(awk -v t=$(( ${cys[$((slot / 4))]} - h * 15 / 2 )) 'BEGIN { printf "%d", t / 15 + 0.5 }')
  shoot_window "$wid" "$E2E_OUT/$shot"
  convert "$E2E_OUT/$shot" -crop "${w}x${h}+${left}+${top}" +repage "$work/slot.png"
  [ "$(differing_pixels "$work/slot.png" "$thumb")" = "0" ]
}
check_slot() {
  eventually slot_shows "$viewer" "$@" || e2e_fail "slot $2 of $1 is not photo $3"
}
check_slot idol_page1.png 0 1
check_slot idol_page1.png 5 6
check_slot idol_page1.png 11 12
# Left of the thumbnails and the photo, below the buttons: the index pages
# stand on MENU\orgBG.bmp, a photo on black.
spot=(3 200)
shows_background_at "$E2E_OUT/idol_page1.png" "$disc/MENU/orgBG.bmp" "${spot[@]}" ||
  e2e_fail "index page 1 does not stand on MENU\\orgBG.bmp"

e2e_click_name "$viewer" "<< BACK"                     # page 3 of 3
check_slot idol_page3.png 0 25
check_slot idol_page3.png 5 30

e2e_click "$viewer" 254 213                            # slot 5 (a picture, no control): photo 30
e2e_clipboard_png "$work/photo30.png" 480x360 || e2e_fail "photo 30 is not on the clipboard"
[ "$(differing_pixels "$work/photo30.png" "$disc/IDOL/S01_30.JPG")" = "0" ] ||
  e2e_fail "the clipboard differs from S01_30.JPG"
# Centred at (78, 33); compared below the band of the buttons (y 41 on).
photo_shows() {
  shoot_window "$viewer" "$E2E_OUT/idol_photo30.png"
  convert "$E2E_OUT/idol_photo30.png" -crop 480x352+78+41 +repage "$work/photo30.screen.png"
  convert "$work/photo30.png" -crop 480x352+0+8 +repage "$work/photo30.part.png"
  [ "$(differing_pixels "$work/photo30.screen.png" "$work/photo30.part.png")" = "0" ]
}
eventually photo_shows || e2e_fail "the window does not show photo 30 centred"
[ "$(pixel_at "$E2E_OUT/idol_photo30.png" "${spot[@]}")" = "$(pixel_at xc:black 0 0)" ] ||
  e2e_fail "photo 30 does not stand on black"

e2e_click_name "$viewer" "NEXT >>"                     # the profile page
# The profile page is a white text box; the clipboard keeps photo 30.
profile_shown() {
  shoot_window "$viewer" "$E2E_OUT/idol_profile.png"
  local white
  white=$(convert "$E2E_OUT/idol_profile.png" -crop 300x200+150+200 +repage -format '%[fx:mean]' info:)
  awk -v m="$white" 'BEGIN { exit !(m > 0.9) }'
}
eventually profile_shown || e2e_fail "no profile text box"
e2e_clipboard_png "$work/after_profile.png" 480x360 || e2e_fail "the profile page changed the clipboard"

e2e_click_name "$viewer" 戻る                          # back to page 3
check_slot idol_back.png 0 25
shows_background_at "$E2E_OUT/idol_back.png" "$disc/MENU/orgBG.bmp" "${spot[@]}" ||
  e2e_fail "page 3 after 戻る does not stand on MENU\\orgBG.bmp"

main=$(e2e_gallery_to_main "$viewer") || e2e_fail "no way back from the photo viewer"
e2e_click_name "$main" "終 了"
e2e_wait_exit "$pid" 15 || e2e_fail "the program did not end on its exit button"
[ "$E2E_STATUS" -eq 0 ] || e2e_fail "exit status $E2E_STATUS"
echo "PASS: wallpaper viewer with the clipboard, photo viewer pages, profile and back"
