#!/usr/bin/env bash
# Updates a scratch copy of the English translation from the sources, as a
# translator would, and fails when lupdate finds a text of ours without English.
#   lupdate_check.sh <lupdate> <source root> <committed .ts> <scratch .ts>
set -euo pipefail
lupdate=$1 root=$2 committed=$3 scratch=$4
cp "$committed" "$scratch"
cd "$root"
"$lupdate" -silent -locations none -no-obsolete -source-language ja -target-language en \
  app catalog forms gallery menu platform reading resources services -ts "$scratch"
if grep -n -B3 'type="unfinished"' "$scratch"; then
  echo "FAIL: texts above have no English in $committed" >&2
  exit 1
fi
if ! grep -q '<source>' "$scratch"; then
  echo "FAIL: lupdate found no marked text" >&2
  exit 1
fi
echo "every marked text has English ($(grep -c '<source>' "$scratch") texts)"
