#!/usr/bin/env bash
# The launcher's main job against the reference CRM: builds the launcher, the reference CRM and calllink,
# creates the demo database, runs the launcher on a call link, and shows what the CRM received and what it
# now holds. The first run builds for a few minutes and shows the build's progress; later runs take seconds.
#   bash scripts/demo.sh [--fresh] [--jobs N] ['<call link>']
# The demo database stays between runs (new records pile up); --fresh starts from the demo data again.
# --jobs N builds with N jobs at once (default: JOBS from the environment, else every core).
set -euo pipefail
cd "$(dirname "$0")/.."

fresh=false
jobs=${JOBS:-$(nproc)}
while [[ $# -gt 0 ]]; do
  case "$1" in
    --fresh) fresh=true; shift ;;
    --jobs) [[ "${2:-}" =~ ^[1-9][0-9]*$ ]] || { echo "demo: --jobs needs a number" >&2; exit 2; }
            jobs=$2; shift 2 ;;
    --jobs=*) jobs=${1#--jobs=}; [[ "$jobs" =~ ^[1-9][0-9]*$ ]] || { echo "demo: --jobs needs a number" >&2; exit 2; }
              shift ;;
    *) break ;;
  esac
done

link=${1:-'x://new/APPOINTMENT?KEYWORD=Kundentermin%2520M%25C3%25BCller&START_DT=datetime(2026-12-15T09:30:00)&END_DT=datetime(2026-12-15T10:15:00)&LOCATION=Kiel'}

started=$SECONDS
echo "== Packages (scripts/setup.sh: installs what is missing, else nothing)"
bash scripts/setup.sh
mkdir -p build
echo "== Configuring the build in build/native (cmake --preset native)"
cmake --preset native >build/demo-configure.log 2>&1 ||
  { cat build/demo-configure.log; echo "demo: configuring failed (build/demo-configure.log)" >&2; exit 1; }
echo "== Building the launcher, the reference CRM and calllink (the first time: a few minutes)"
# The build's own progress, less its "Built target" lines (all a later run would print).
status=0
cmake --build --preset native -j"$jobs" --target launcher refcrm calllink 2>&1 |
  grep --line-buffered -v '^\[ *[0-9]*%\] Built target' || status=${PIPESTATUS[0]}
[ "$status" = 0 ] || { echo "demo: the build failed" >&2; exit 1; }
echo "   built in $((SECONDS - started)) s: build/native/launcher/launcher, build/native/calllink/calllink"
echo

demo=build/demo
mkdir -p "$demo"
cp build/native/launcher/launcher "$demo/launcher"
cat > "$demo/launcher.ini" <<INI
[Logging]
Level=DEBUG
FilePath=$PWD/$demo/launcher.log
INI
rm -f "$demo/journal.jsonl" "$demo/launcher.log"
if $fresh; then rm -f "$demo/crm.db"; fi

export COM_REGISTRY=$PWD/build/native/launcher/com-registry.ini
export REFCRM_DB=$PWD/$demo/crm.db
export REFCRM_JOURNAL=$PWD/$demo/journal.jsonl

echo "== Call link"
echo "$link"
echo
echo "== Message boxes (none when all went well)"
"$demo/launcher" "$link" || true
echo
echo "== What the CRM received (each value with its automation type)"
sed -E -e 's/\{"vt":"(BSTR|DATE|UI1\[\]|ERROR)","v":("([^"\\]|\\.)*")\}/\1 \2/g' \
       -e 's/\{"vt":"(I2|I4|UI1|R8|BOOL)","v":([^}]*)\}/\1 \2/g' \
       -e 's/\{"vt":"VARIANT\[\]","v":(\[[^]]*\])\}/\1/g' \
       -e 's/\{"vt":"(EMPTY|NULL)"\}/\1/g' \
       -e 's/^\{"call":"([^"]*)","args":\[(.*)\]\}$/  \1(\2)/' \
       -e 's/^\{"audit":\{"live":([0-9]+)\}\}$/  live CRM objects afterwards: \1/' "$demo/journal.jsonl"
echo
echo "== Log"
cat "$demo/launcher.log"
echo
echo "== calllink explains the same link without a CRM (README: Writing links)"
quote="'\\''"
echo "   build/native/calllink/calllink explain '${link//\'/$quote}'"
echo
build/native/calllink/calllink explain "$link" | sed 's/^/   /' || true
echo
table=$(printf '%s' "$link" | cut -d/ -f4 | cut -d'?' -f1)
# The table name goes into SQL: only a plain name does.
if [[ "$link" == *//new/* && "$table" =~ ^[A-Za-z_][A-Za-z0-9_]*$ ]] && sqlite3 "$demo/crm.db" "SELECT 1 FROM $table LIMIT 0" 2>/dev/null; then
  echo "== The newest record of $table"
  columns=$(sqlite3 "$demo/crm.db" "SELECT group_concat(CASE WHEN type = 'BLOB' THEN 'hex(' || name || ') AS ' || name
                                     ELSE name END, ', ') FROM pragma_table_info('$table')")
  sqlite3 -line "$demo/crm.db" "SELECT $columns FROM $table ORDER BY rowid DESC LIMIT 1"
fi
