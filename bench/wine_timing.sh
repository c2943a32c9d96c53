#!/usr/bin/env bash
# Whole-process timing of the Windows build under Wine with hyperfine, in one Wine session: launcher.exe
# without an argument against an empty static mingw program (GUI subsystem, like the launcher).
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

bash tests/wine/wine-env.sh start "$work/wine" >/dev/null
set -a
. "$work/wine/wine.env"
set +a

hyperfine --shell=none --warmup 3 --runs "${RUNS:-30}" --export-json "$work/times.json" \
  -n "launcher.exe, no argument" "wine $work/launcher.exe" \
  -n "empty static mingw exe" "wine $work/empty.exe"

python3 - "$work/times.json" <<'PY'
import json, sys
results = json.load(open(sys.argv[1]))["results"]
medians = {r["command"]: r["median"] for r in results}
base = medians["empty static mingw exe"]
for name, median in medians.items():
    print(f"{name:28s} median {median * 1000:8.1f} ms   {median / base:5.2f} x empty static mingw exe")
PY
