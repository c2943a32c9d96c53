#!/usr/bin/env bash
# Whole-process timing of the Windows build under Wine, in one Wine session: launcher.exe
# without an argument against an empty static mingw program (GUI subsystem, like the launcher); and a
# click, "start /wait <scheme>://..." through the handler the MSI installs (the reference CRM
# registered), against "start /wait" of the empty program, so that the click path's own cost shows.
#   bash bench/wine_timing.sh [Windows build folder, default build/windows]
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build/windows}")

work=$(mktemp -d)
cleanup() { bash tests/wine/wine-env.sh stop "$work/wine" >/dev/null 2>&1 || true; rm -rf "$work"; }
trap cleanup EXIT

cp "$build/launcher/launcher.exe" "$work/launcher.exe"
printf '[Logging]\r\nLevel=ERROR\r\n' > "$work/launcher.ini"
printf 'int WinMain(void* a, void* b, char* c, int d) { (void)a; (void)b; (void)c; (void)d; return 0; }\n' \
  > "$work/empty.c"
x86_64-w64-mingw32-gcc -O2 -static -mwindows "$work/empty.c" -o "$work/empty.exe"

bash tests/wine/wine-env.sh start "$work/wine" --desktop-keeper "$build/tools/desktop_keeper.exe" >/dev/null
set -a
. "$work/wine/wine.env"
set +a

# The package per machine (Wine's shell finds schemes only there) and the reference CRM.
scheme=tarnvikbench
wine msiexec /i "$(winepath -w "$build"/launcher-*-x64.msi)" ALLUSERS=1 SCHEME=$scheme /qn
wine regsvr32 /s "$(winepath -w "$build/refcrm/refcrm.dll")"
export REFCRM_DB=$(winepath -w "$work/crm.db")
export REFCRM_JOURNAL=
record=0xAD000000000000000000000000000001
click="$scheme://edit/ADDRESS/$record"
wine start /wait "$click"  # creates the demo database once, outside the measurement

# The commands take turns run by run: under Wine a start takes about 20 ms or about 40 ms for stretches of
# a run, which must not fall on one side of a ratio.
{
  printf '%s\t%s\t%s\n' "launcher.exe, no argument" wine "$work/launcher.exe" \
    "empty static mingw exe" wine "$work/empty.exe"
  printf '%s\t%s\t%s\t%s\t%s\n' "click: start /wait $click" wine start /wait "$click"
  printf '%s\t%s\t%s\t%s\t%s\t%s\n' "start /wait empty exe" wine start /wait /unix "$work/empty.exe"
} | python3 bench/interleaved_timing.py "${RUNS:-30}" \
  "launcher.exe, no argument=empty static mingw exe" "click: start /wait $click=start /wait empty exe"

# The usual deployment: the CRM as a 32-bit program of its own (refcrm.exe, a local server) instead of the
# in-process library, so that every call crosses processes. A click and a "new" link, each against the
# same link with the in-process server measured above; the server starts with the launcher and ends after
# it, and "start /wait" waits for the launcher only.
x86_build=$(realpath "${X86_BUILD:-$build-x86}")
if [ -e "$x86_build/refcrm/refcrm.exe" ]; then
  new="$scheme://new/ADDRESS?NAME=Messung"
  wine start /wait "$new"
  {
    printf '%s\t%s\t%s\t%s\t%s\n' "in-process: start /wait $new" wine start /wait "$new"
    printf '%s\t%s\t%s\t%s\t%s\n' "in-process: $click" wine start /wait "$click"
  } | python3 bench/interleaved_timing.py "${RUNS:-30}"
  wine regsvr32 /u /s "$(winepath -w "$build/refcrm/refcrm.dll")"
  wine "$(winepath -w "$x86_build/refcrm/refcrm.exe")" /regserver
  wine start /wait "$click"  # the first start of the 32-bit server, outside the measurement
  {
    printf '%s\t%s\t%s\t%s\t%s\n' "local server (32-bit): start /wait $new" wine start /wait "$new"
    printf '%s\t%s\t%s\t%s\t%s\n' "local server (32-bit): $click" wine start /wait "$click"
  } | python3 bench/interleaved_timing.py "${RUNS:-30}"
else
  echo "no $x86_build/refcrm/refcrm.exe (cmake --build --preset windows-x86): the local server is not measured"
fi
