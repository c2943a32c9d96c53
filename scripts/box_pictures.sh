#!/usr/bin/env bash
# Pictures of the launcher's message boxes, for docs/links.md: the Windows build's launcher.exe runs under
# Wine (on a virtual display, against the reference CRM) with one link per box; each box is left showing
# while its window is photographed, then answered.
#
#   bash scripts/box_pictures.sh [--out FOLDER] [--windows-build FOLDER] [--session WINE-ENV-FILE]
#
# --out: where the pictures go (default docs/boxes; one PNG per box, named as in the table below).
# --windows-build: the Windows build (default build/windows; `cmake --build --preset windows` makes it).
# --session: use a running Wine session in the German locale (the wine.env of tests/wine/wine-env.sh
#            start --locale de_DE.UTF-8, as the Wine tests start one); without it the script starts its
#            own session and ends it again.
# The boxes are the real ones of launcher.exe in the German locale. Its manifest asks for Common Controls
# 6, so a box is drawn in the system's visual style: Wine's "Light" style, the one a fresh prefix has
# (a program without the manifest gets the classic grey buttons). Each box's text is checked against the text below: the script fails when a box is missing or
# says something else, so a changed text fails here until the row and docs/links.md follow it.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

out=docs/boxes
windows_build=build/windows
session_file=""
while (($#)); do
  case "$1" in
    --out) out=${2:?--out needs a folder}; shift 2 ;;
    --windows-build) windows_build=${2:?--windows-build needs a folder}; shift 2 ;;
    --session) session_file=${2:?--session needs a wine.env file}; shift 2 ;;
    *) echo "usage: box_pictures.sh [--out FOLDER] [--windows-build FOLDER] [--session WINE-ENV-FILE]" >&2; exit 2 ;;
  esac
done
out=$(realpath -m "$out")
windows_build=$(realpath -m "$windows_build")

for program in launcher/launcher.exe tools/box_watcher.exe tools/box_demo.exe refcrm/refcrm.dll; do
  [ -e "$windows_build/$program" ] ||
    { echo "box_pictures: $windows_build/$program missing: build it with cmake --build --preset windows" >&2; exit 1; }
done
command -v import >/dev/null || { echo "box_pictures: ImageMagick's import missing: bash scripts/setup.sh" >&2; exit 1; }

# One row per box: the picture's name, the launcher.ini (\n between lines), the link, the box's text, and
# the reference CRM's faults (REFCRM_FAULTS; refcrm/README.md), if any.
boxes=(
  "invalid-link||tarnvik://edit/ADDRESS/0xAD0|Der Aufruf-Link ist ungültig. Bitte korrigieren Sie die Parameter!"
  "connect-failed||tarnvik://new/CONTRACT?NAME=Rahmenvertrag|Fehler beim Verbinden mit VYX Tarnvik."
  "record-not-found||tarnvik://edit/ADDRESS/NAME%20=%20'Niemand'|Der Datensatz konnte nicht gefunden werden oder Sie verfügen nicht über ausreichend Rechte."
  "navigator-not-found||tarnvik://nav/Marketing|Der Navigator \"Marketing\" konnte nicht gefunden werden."
  "navigator-not-unique||tarnvik://nav/Support|Der Navigator \"Support\" ist nicht eindeutig."
  "view-not-found||tarnvik://nav/Sales/North|Die Ansicht \"North\" konnte nicht gefunden werden."
  "view-cannot-open||tarnvik://nav/0x1234|Die Ansicht konnte nicht geöffnet werden."
  "policy-refused|[Policy]\nAllowedCommands=edit|tarnvik://new/ADDRESS?NAME=Kurz|Ihr Administrator hat diesen Aufruf-Link nicht freigegeben. Bitte wenden Sie sich an Ihren Administrator."
  "crm-busy|[Crm]\nBusyWaitSeconds=0|tarnvik://edit/ADDRESS/0xAD0|Das CRM ist gerade beschäftigt, vielleicht ist dort ein Dialog geöffnet. Bitte schließen Sie ihn und klicken Sie den Link erneut.|*=reject:600000"
  "crm-gone||tarnvik://edit/ADDRESS/0xAD0|Das CRM wurde beendet oder ist nicht erreichbar. Bitte starten Sie es und klicken Sie den Link erneut.|ICrmApplication.Logon=exit"
  "crm-hung|[Crm]\nCallTimeoutSeconds=1|tarnvik://edit/ADDRESS/0xAD0|Das CRM antwortet nicht. Bitte prüfen Sie, ob es noch arbeitet, und klicken Sie den Link dann erneut.|ICrmApplication.Logon=delay:600000"
)

work=$(mktemp -d "${TMPDIR:-/tmp}/box_pictures.XXXXXX")
own_state=""
cleanup() {
  if [ -n "$own_state" ]; then bash "$root/tests/wine/wine-env.sh" stop "$own_state" || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

if [ -z "$session_file" ]; then
  echo "== Starting Wine (a fresh prefix, a virtual display, the reference CRM registered)"
  own_state=$work/wine
  bash tests/wine/wine-env.sh start "$own_state" --locale de_DE.UTF-8 "$windows_build/refcrm/refcrm.dll"
  session_file=$own_state/wine.env
fi
[ -r "$session_file" ] || { echo "box_pictures: no Wine session: $session_file missing" >&2; exit 1; }
while IFS='=' read -r name value; do
  [ -n "$name" ] && export "$name=$value"
done <"$session_file"
# German boxes: the caption is the system's word for "Error" in the user's language, and the session's
# prefix must be a German one (its locale is in the env file just read).
if [ "${LC_ALL:-}" != de_DE.UTF-8 ]; then
  echo "box_pictures: $session_file is a session in the locale ${LC_ALL:-C}, not de_DE.UTF-8" >&2
  exit 1
fi

windows_path() {
  local path
  path=$(realpath -m "$1")
  printf 'Z:%s' "${path//\//\\}"
}

mkdir -p "$out"
failed=0
for row in "${boxes[@]}"; do
  IFS='|' read -r name ini link text faults <<<"$row"
  dir=$work/$name
  mkdir -p "$dir"
  cp "$windows_build/launcher/launcher.exe" "$dir/launcher.exe"
  printf '%b\r\n' "${ini//\\n/\\r\\n}" >"$dir/launcher.ini"
  report=$dir/report.txt
  release=$dir/release
  echo "== $name: $link"

  # The reference CRM's demo data, fresh for every box.
  (
    cd "$dir"
    REFCRM_DB=$(windows_path "$dir/crm.db") REFCRM_FAULTS=$faults wine "$(windows_path "$windows_build/tools/box_watcher.exe")" \
      --timeout 120 --hold "$(windows_path "$release")" \
      --command-line "\"$(windows_path "$dir/launcher.exe")\" \"$link\"" \
      "$(windows_path "$report")" "$(windows_path "$dir/launcher.exe")" </dev/null >"$dir/watcher.log" 2>&1
  ) &
  watcher=$!

  # The box's place on the screen, once it is showing and drawn.
  at=""
  for _ in $(seq 1200); do
    at=$(grep -m1 '^at' "$report" 2>/dev/null || true)
    [ -n "$at" ] && break
    kill -0 "$watcher" 2>/dev/null || break
    sleep 0.1
  done
  if [ -z "$at" ]; then
    echo "box_pictures: $name: no box appeared" >&2
    cat "$report" "$dir/watcher.log" >&2 2>/dev/null || true
    failed=1
    touch "$release"
    wait "$watcher" || true
    continue
  fi
  read -r _ x y w h <<<"$at"

  # Wine hands a drawn window to the display a moment later: the picture counts once two in a row agree.
  previous=""
  for attempt in $(seq 30); do
    import -window root -crop "${w}x${h}+${x}+${y}" +repage -strip -define png:exclude-chunk=date,time \
      "$dir/shot-$attempt.png"
    if [ -n "$previous" ] && cmp -s "$previous" "$dir/shot-$attempt.png"; then break; fi
    previous=$dir/shot-$attempt.png
    sleep 0.2
  done
  cp "$dir/shot-$attempt.png" "$out/$name.png"

  touch "$release"
  wait "$watcher" || true
  shown=$(grep -m1 '^box' "$report" | cut -f3)
  if [ "$shown" != "$text" ]; then
    echo "box_pictures: $name: the box says \"$shown\", expected \"$text\"" >&2
    failed=1
  fi
  if ! grep -q '^exit	0$' "$report"; then
    echo "box_pictures: $name: the launcher did not end with exit code 0:" >&2
    cat "$report" >&2
    failed=1
  fi
  echo "   $out/$name.png (${w}x${h})"
done
exit "$failed"
