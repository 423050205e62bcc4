#!/bin/bash
# Checks the layering of the source folders: each folder may include and link
# only the folders below it (and itself), and only app/ knows the Qt host. Lists every
# include that runs the wrong way and exits non-zero when there is one.
#   check_layers.sh [SOURCE_DIR]
set -u
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$root" || exit 2

# folder: the folders it may include besides itself
declare -A may=(
  [platform]=""
  [platform/qt]="platform"
  [resources]=""
  [services]="platform"
  [forms]="services platform resources"
  [menu]="forms services platform resources"
  [catalog]="forms services platform resources"
  [gallery]="forms services platform resources"
  [reading]="forms services platform resources"
  [app]="menu catalog gallery reading forms services platform platform/qt resources"
  [tools]="platform resources"
)

bad=0
checked=0
for folder in "${!may[@]}"; do
  [ -d "$folder" ] || { echo "missing folder: $folder"; bad=1; continue; }
  while IFS= read -r file; do
    # platform/ is checked without its qt/ subfolder, which has its own row
    [ "$folder" = platform ] && [[ $file == platform/qt/* ]] && continue
    while IFS= read -r target; do
      checked=$((checked + 1))
      [ "$target" = "$folder" ] && continue
      ok=0
      for allowed in ${may[$folder]}; do [ "$target" = "$allowed" ] && ok=1; done
      if [ $ok = 0 ]; then
        echo "$file includes $target/ (allowed: $folder/ ${may[$folder]})"
        bad=1
      fi
    done < <(sed -nE 's@^[[:space:]]*#[[:space:]]*include[[:space:]]*"((platform/qt)|[a-z_]+)/.*@\1@p' "$file")
  done < <(find "$folder" -name '*.cpp' -o -name '*.h' | sort)
done
# The same for the libraries each folder's CMakeLists.txt links.
declare -A folderOf=([platform]=platform [platform_qt]=platform/qt [services]=services
  [resources]=resources [resources_drawing]=resources [forms]=forms [menu]=menu
  [catalog]=catalog [gallery]=gallery [reading]=reading)
for folder in "${!may[@]}"; do
  [ -f "$folder/CMakeLists.txt" ] || continue
  for lib in $(tr '\n' ' ' < "$folder/CMakeLists.txt" |
               grep -oE 'target_link_libraries\([^)]*\)' |
               sed -E 's/target_link_libraries\(//; s/\)//' |
               awk '{ for (i = 2; i <= NF; i++) print $i }'); do
    target=${folderOf[$lib]:-}
    [ -n "$target" ] || continue
    checked=$((checked + 1))
    [ "$target" = "$folder" ] && continue
    ok=0
    for allowed in ${may[$folder]}; do [ "$target" = "$allowed" ] && ok=1; done
    if [ $ok = 0 ]; then
      echo "$folder/CMakeLists.txt links $lib (allowed: $folder/ ${may[$folder]})"
      bad=1
    fi
  done
done

if [ "$checked" = 0 ]; then echo "no includes found under $root"; exit 2; fi
[ $bad = 0 ] && echo "layers: $checked includes and links checked, none runs up"
exit $bad
