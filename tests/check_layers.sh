#!/bin/bash
# Checks the layering of the source folders: each folder may include and link
# only the folders below it (and itself), and only app/ knows the Qt host;
# inside a folder no chain of includes between its files runs in a circle.
# Lists every include that runs the wrong way and exits non-zero when there is one.
#   check_layers.sh [SOURCE_DIR]
set -u
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$root" || exit 2

# folder: the folders it may include besides itself
# The ground floor's subjects, all of which the floors above may use.
subjects="platform platform/text platform/program platform/disc platform/archive platform/picture"
declare -A may=(
  [platform]=""
  [platform/text]="platform"
  [platform/program]="platform platform/text"
  [platform/disc]="platform platform/text"
  [platform/archive]="platform platform/text platform/program"
  [platform/picture]="platform"
  [platform/qt]="$subjects"
  [resources]=""
  [services]="$subjects"
  [forms]="services $subjects resources"
  [menu]="forms services $subjects resources"
  [catalog]="forms services $subjects resources"
  [gallery]="forms services $subjects resources"
  [reading]="forms services $subjects resources"
  [app]="menu catalog gallery reading forms services $subjects platform/qt resources"
  [tools]="platform platform/text resources"
)

bad=0
checked=0
# check FOLDER TARGET WHAT: notes an edge from FOLDER to TARGET, told as WHAT
check() {
  checked=$((checked + 1))
  [ "$2" = "$1" ] && return
  local allowed
  for allowed in ${may[$1]}; do [ "$2" = "$allowed" ] && return; done
  echo "$3 (allowed: $1/ ${may[$1]})"
  bad=1
}

for folder in "${!may[@]}"; do
  [ -d "$folder" ] || { echo "missing folder: $folder"; bad=1; continue; }
  while IFS= read -r file; do
    # a subfolder with a row of its own is checked there
    sub=${file%/*}
    while [ "$sub" != "$folder" ] && [ -z "${may[$sub]+x}" ]; do sub=${sub%/*}; done
    [ "$sub" = "$folder" ] || continue
    while IFS= read -r target; do
      check "$folder" "$target" "$file includes $target/"
    done < <(sed -nE 's@^[[:space:]]*#[[:space:]]*include[[:space:]]*"((platform/[a-z]+)|[a-z_]+)/.*@\1@p' "$file" |
             sed -E 's@^platform/([A-Z].*)?$@platform@')
  done < <(find "$folder" -name '*.cpp' -o -name '*.h' | sort)
done
# The same for the libraries each folder's CMakeLists.txt links.
declare -A folderOf=([platform]=platform [platform_qt]=platform/qt [platform_text]=platform/text
  [platform_program]=platform/program [platform_disc]=platform/disc [platform_archive]=platform/archive
  [platform_picture]=platform/picture [services]=services
  [resources]=resources [resources_drawing]=resources [forms]=forms [menu]=menu
  [catalog]=catalog [gallery]=gallery [reading]=reading)
for folder in "${!may[@]}"; do
  [ -f "$folder/CMakeLists.txt" ] || continue
  for lib in $(tr '\n' ' ' < "$folder/CMakeLists.txt" |
               grep -oE 'target_link_libraries\([^)]*\)' |
               sed -E 's/target_link_libraries\(//; s/\)//' |
               awk '{ for (i = 2; i <= NF; i++) print $i }'); do
    target=${folderOf[$lib]:-}
    [ -n "$target" ] && check "$folder" "$target" "$folder/CMakeLists.txt links $lib"
  done
done

# Inside each folder the includes between its files (a header and its source
# as one) run one way: none leads, through the others, back to where it began.
for folder in "${!may[@]}"; do
  [ -d "$folder" ] || continue
  edges=$(
    for file in "$folder"/*.cpp "$folder"/*.h; do
      [ -f "$file" ] || continue
      unit=$(basename "${file%.*}")
      sed -nE 's@^[[:space:]]*#[[:space:]]*include[[:space:]]*"'"$folder"'/([^/"]+)\.h".*@\1@p' "$file" |
        while IFS= read -r target; do [ "$target" = "$unit" ] || echo "$unit $target"; done
    done)
  [ -n "$edges" ] || continue
  checked=$((checked + $(wc -l <<<"$edges")))
  if ! loop=$(tsort <<<"$edges" 2>&1 >/dev/null); then
    echo "$folder/: the includes between $(sed -n 's/^tsort: //p' <<<"$loop" | grep -v ':' | tr '\n' ' ')run in a circle"
    bad=1
  fi
done

if [ "$checked" = 0 ]; then echo "no includes found under $root"; exit 2; fi
[ $bad = 0 ] && echo "layers: $checked includes and links checked, none runs up or in a circle"
exit $bad
