#!/usr/bin/env bash
# A disc image whose ICON folder holds a fan-out (FAN: 100 folder records a
# level all pointing at one folder, five levels (ISO 9660 nests 8), 10^10
# folders unbounded) and
# 100,500 empty files (MANY). As a normal user, the main menu's アイコン button
# copies ICON out of the image on a worker: the window answers a hover while
# the copy runs, the progress window shows, the fan-out is copied one folder a
# level and the copy stops at 100,000 entries with a box that says so; the
# folder is not opened half-made and the program stays under 200 MB.
source "$(dirname "$0")/lib.sh"
e2e_setup
e2e_normal_user
command -v genisoimage >/dev/null || e2e_fail "genisoimage is not installed"
disc="$E2E_TMP/disc"
cp -r "$KORIMAX_DISC" "$disc"
d="$disc/ICON/FAN"
for level in 1 2 3 4 5; do
  mkdir -p "$d"/A{00..99}
  d="$d/A00"
done
echo bottom >"$d/BOTTOM.TXT"
for b in $(seq -w 0 99); do
  mkdir -p "$disc/ICON/MANY/B$b"
  (cd "$disc/ICON/MANY/B$b" && seq -f 'F%04g.TXT' 0 1004 | xargs touch)
done
image="$E2E_TMP/fan.iso"
genisoimage -quiet -input-charset utf-8 -r -o "$image" "$disc" || e2e_fail "genisoimage"
rm -rf "$disc"
levels=$(python3 "$(dirname "$0")/fan_out_iso.py" "$image" ICON/FAN A00) || e2e_fail "patching the image"
[ "$levels" = 5 ] || e2e_fail "the fan-out has $levels levels"
chmod 644 "$image"
cache="$HOME/.cache/korimax-menu"

"${E2E_AS_USER[@]}" "$KORIMAX_BIN" "$image" >"$E2E_TMP/program.0.out" 2>"$E2E_TMP/program.0.err" &
pid=$!
E2E_PIDS+=("$pid")
main=$(e2e_find_window "$E2E_CAPTION_REGEX" 30) || e2e_fail "no main window"
sleep 1
# 壁紙 (423, 175, 192 x 42) as it looks without the pointer over it.
wall() { import -window "$main" -crop 192x42+423+175 +repage "$1"; }
wall "$E2E_TMP/wall-plain.png"
e2e_move "$main" 600 460
sleep 0.5

# アイコン (24, 220, 192 x 42).
e2e_click "$main" $((24 + 96)) $((220 + 21))
clicked=$(date +%s%N)
# While the copy runs: the pointer over 壁紙 lights it.
e2e_move "$main" $((423 + 96)) $((175 + 21))
lit=""
for i in $(seq 20); do
  sleep 0.05
  wall "$E2E_TMP/wall-hover.png"
  if [ "$(compare -metric AE "$E2E_TMP/wall-plain.png" "$E2E_TMP/wall-hover.png" null: 2>&1)" != 0 ]; then
    lit=$((($(date +%s%N) - clicked) / 1000000))
    break
  fi
done
[ -n "$lit" ] || e2e_fail "the window did not answer a hover after the click"

e2e_log "hover answered ${lit} ms after the click"
# The progress window (after 600 ms), over the main menu, before the box.
progress=$(e2e_other_window '^Korimx200310$' 5 "$main") || e2e_fail "no progress window while copying"
e2e_alive "$pid" && [ -z "$(grep 'copying .* out of the image' "$E2E_TMP/program.0.err")" ] ||
  e2e_fail "the copy ended before its progress window showed"
import -window "$progress" "$E2E_OUT/copying.png" || e2e_log "the progress window closed before its screenshot"
[ "$(xdotool getwindowname "$main")" = "$(printf 'KORIMAX CD-ROM 10月号 DISC1 ')" ] ||
  e2e_fail "the main window's title cannot be read while copying"

box=$(e2e_other_window '^Korimx200310$' 60 "$main" "$progress") || e2e_fail "no box about the copy"
took=$((($(date +%s%N) - clicked) / 1000000))
[ "$lit" -lt "$took" ] || e2e_fail "the hover was answered only after the copy (${lit} ms, ${took} ms)"
sleep 0.5
e2e_screenshot "$E2E_OUT/box.png"
grep -q 'copying .*ICON.* out of the image: .*100000' "$E2E_TMP/program.0.err" ||
  e2e_fail "stderr: $(cat "$E2E_TMP/program.0.err")"
peak=$(awk '/VmHWM/ {print $2}' "/proc/$pid/status")
# The bound is the release build's; the sanitizers' shadow memory takes
# several times as much.
bound=$((200 * 1024))
if ldd "$KORIMAX_BIN" 2>/dev/null | grep -q libasan; then bound=$((1024 * 1024)); fi
[ "$peak" -lt "$bound" ] || e2e_fail "the program peaked at $peak kB"
folders=$(find "$cache"/*/ICON/FAN -type d | wc -l)
[ "$folders" -eq 6 ] || e2e_fail "the fan-out was copied into $folders folders"
[ -f "$(echo "$cache"/*/ICON/FAN/A00/A00/A00/A00/A00/BOTTOM.TXT)" ] || e2e_fail "the fan-out's bottom not copied"
files=$(find "$cache" -type f | wc -l)
[ "$files" -le 100000 ] || e2e_fail "$files files copied"
bytes=$(du -sb "$cache" | cut -f1)
grep -q ICON "$E2E_XDG_OPEN_LOG" && e2e_fail "the half-made folder was opened: $(cat "$E2E_XDG_OPEN_LOG")"
xdotool windowfocus --sync "$box" key Return
e2e_alive "$pid" || e2e_fail "the program ended"
e2e_stop "$pid"
echo "PASS: hover answered ${lit} ms after the click, box after ${took} ms; $folders fan-out folders, $files files, $bytes bytes in the cache; peak ${peak} kB; ran as $(e2e_ran_as)"
