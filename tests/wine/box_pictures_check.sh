#!/usr/bin/env bash
# scripts/box_pictures.sh still makes one picture per message box: it runs in the Wine tests' session
# into a fresh folder, and then
#   - there are as many pictures as the launcher has box texts (launcher/messages.h),
#   - every picture docs/links.md shows (boxes/NAME.png) was made, and nothing else,
#   - each is a box-sized picture with something on it (not one colour).
#
#   box_pictures_check.sh WINE-ENV-FILE WINDOWS-BUILD-DIR OUTPUT-DIR
set -euo pipefail
session=${1:?usage: box_pictures_check.sh WINE-ENV-FILE WINDOWS-BUILD-DIR OUTPUT-DIR}
windows_build=${2:?usage: box_pictures_check.sh WINE-ENV-FILE WINDOWS-BUILD-DIR OUTPUT-DIR}
out=${3:?usage: box_pictures_check.sh WINE-ENV-FILE WINDOWS-BUILD-DIR OUTPUT-DIR}
root=$(cd "$(dirname "$0")/../.." && pwd)

rm -rf "$out"
bash "$root/scripts/box_pictures.sh" --session "$session" --windows-build "$windows_build" --out "$out"

failed=0
fail() {
  echo "FAILED: $*" >&2
  failed=1
}

made=$(cd "$out" && ls -- *.png 2>/dev/null | sort)
texts=$(grep -c '^inline constexpr char16_t k[A-Za-z]*Message\[\]' "$root/launcher/messages.h")
count=$(printf '%s\n' "$made" | grep -c . || true)
[ "$count" -eq "$texts" ] || fail "$count pictures for the $texts box texts of launcher/messages.h"

shown=$(grep -o '(boxes/[a-z-]*\.png)' "$root/docs/links.md" | sed 's/^(boxes\///; s/)$//' | sort -u)
[ -n "$shown" ] || fail "docs/links.md shows no picture of a box"
[ "$made" = "$shown" ] || fail "pictures made and pictures docs/links.md shows differ:
$(diff <(printf '%s\n' "$made") <(printf '%s\n' "$shown") || true)"

for name in $made; do
  read -r width height spread < <(identify -format '%w %h %[fx:standard_deviation]\n' "$out/$name")
  if ((width < 150 || width > 900 || height < 80 || height > 400)); then
    fail "$name is ${width}x${height}, not the size of a message box"
  fi
  awk -v s="$spread" 'BEGIN { exit !(s > 0.05) }' || fail "$name is (nearly) one colour: blank"
  echo "$name: ${width}x${height}"
done

if ((failed)); then exit 1; fi
echo "$count pictures, one per box"
