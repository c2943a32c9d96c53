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

bash tests/wine/wine-env.sh start "$work/wine" >/dev/null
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

# The four commands take turns, run by run, in alternating order: under Wine a start takes either about
# 20 ms or about 40 ms for stretches of a run, and measuring one command's runs after the other's (as
# hyperfine does) let such a stretch fall on one side of a ratio.
python3 - "${RUNS:-30}" "$work" "$click" <<'PY'
import statistics, subprocess, sys, time
runs, work, click = int(sys.argv[1]), sys.argv[2], sys.argv[3]
commands = [
    ("launcher.exe, no argument", ["wine", f"{work}/launcher.exe"]),
    ("empty static mingw exe", ["wine", f"{work}/empty.exe"]),
    (f"click: start /wait {click}", ["wine", "start", "/wait", click]),
    ("start /wait empty exe", ["wine", "start", "/wait", "/unix", f"{work}/empty.exe"]),
]
times = {name: [] for name, _ in commands}
for run in range(-3, runs):  # three rounds of warm-up
    for name, argv in commands if run % 2 == 0 else reversed(commands):
        start = time.perf_counter()
        subprocess.run(argv, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
        if run >= 0:
            times[name].append(time.perf_counter() - start)
medians = {name: statistics.median(values) for name, values in times.items()}
for (name, _), (base, _) in [(commands[0], commands[1]), (commands[2], commands[3])]:
    print(f"{name:60s} median {medians[name] * 1000:7.1f} ms   {medians[name] / medians[base]:5.2f} x {base}")
    print(f"{base:60s} median {medians[base] * 1000:7.1f} ms")
PY
