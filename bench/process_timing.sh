#!/usr/bin/env bash
# Whole-process timing of the POSIX launcher: a typical "new" link against the reference
# CRM, the launcher without an argument (start-up and INI only), and empty C programs linked statically
# and dynamically (process creation alone, and with the dynamic loader and libc that dlopen needs).
#   bash bench/process_timing.sh [build folder, default build/native]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/native}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$build/launcher/launcher" "$work/launcher"
printf '[Logging]\nLevel=ERROR\n' > "$work/launcher.ini"
printf 'int main(void) { return 0; }\n' > "$work/empty.c"
cc -O2 -static "$work/empty.c" -o "$work/empty-static"
cc -O2 "$work/empty.c" -o "$work/empty-dynamic"
export COM_REGISTRY=$PWD/$build/launcher/com-registry.ini
export REFCRM_DB=$work/crm.db
export REFCRM_JOURNAL=/dev/null

link='x://new/APPOINTMENT?KEYWORD=Jahresgespr%25C3%25A4ch%2520M%25C3%25BCller%2520%2526%2520S%25C3%25B6hne&START_DT=datetime(2018-05-14T09:00:00)&END_DT=datetime(2018-05-14T10:30:00.250)&LOCATION=Kiel&ADDRESSGUID=guid(0xAD000000000000000000000000000001)&PRIORITY=int(2)&BUDGET=float(1250.5)&TemplateGUID=0xDC000000000000000000000000000010&Link=0xAD01,0xAD02'
"$work/launcher" "$link"  # creates the demo database once, outside the measurement

# The commands take turns run by run, so that a slow stretch of the machine spreads over all of them. The
# link runs apart from the starts without one: its database and server work would slow whatever follows.
printf '%s\t%s\n' "no argument" "$work/launcher" "empty C, dynamic" "$work/empty-dynamic" \
  "empty C, static" "$work/empty-static" |
  python3 bench/interleaved_timing.py "${RUNS:-100}" "no argument=empty C, static" \
    "no argument=empty C, dynamic" "empty C, dynamic=empty C, static"
printf '%s\t%s\t%s\n' "link against refcrm" "$work/launcher" "$link" |
  python3 bench/interleaved_timing.py "${RUNS:-100}"
