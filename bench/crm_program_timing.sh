#!/usr/bin/env bash
# A click against the CRM as the program the user has open, under Wine, side by side in one run:
#   warm        the 32-bit refcrm.exe already running (started by hand, as a user starts the CRM): the
#               click joins it
#   cold        refcrm.exe registered but not running: COM starts it for the click, and it ends after it
#   in-process  refcrm.dll, the server inside the launcher's process
# and launcher.exe without a link, the start alone. Each pairing has its own Wine session (prefix,
# wineserver, display), so that the three registrations do not meet; the commands take turns run by run
# (bench/interleaved_timing.py). The link is started as launcher.exe's argument, not through the shell.
#   bash bench/crm_program_timing.sh [Windows build folder, default build/windows]   (RUNS=20)
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build/windows}")
x86_build=$(realpath "${X86_BUILD:-$build-x86}")
[ -e "$x86_build/refcrm/refcrm.exe" ] || { echo "no $x86_build/refcrm/refcrm.exe (cmake --build --preset windows-x86)" >&2; exit 1; }

work=$(mktemp -d)
server_pid=
cleanup() {
  if [ -n "$server_pid" ]; then
    (set -a; . "$work/warm/wine.env"; wine "$(winepath -w "$x86_build/refcrm/refcrm.exe")" /quit) >/dev/null 2>&1 || true
    wait "$server_pid" 2>/dev/null || true
  fi
  for session in warm cold inproc; do bash tests/wine/wine-env.sh stop "$work/$session" >/dev/null 2>&1 || true; done
  rm -rf "$work"
}
trap cleanup EXIT

cp "$build/launcher/launcher.exe" "$work/launcher.exe"
printf '[Logging]\r\nLevel=ERROR\r\n' > "$work/launcher.ini"
link="x://new/ADDRESS?NAME=Messung"
# The floor of a warm click: a program that only activates the CRM's class and lets it go, no call.
cat > "$work/activate.c" <<'C'
#include <windows.h>
#include <objbase.h>
static const GUID kCrm = {0x7D3C2A10, 0x4E55, 0x4B1F, {0x9A, 0x62, 0x1C, 0x0D, 0x5E, 0x8F, 0x3B, 0x01}};
int WINAPI WinMain(HINSTANCE a, HINSTANCE b, LPSTR c, int d) {
  IUnknown* crm = NULL;
  HRESULT hr;
  (void)a; (void)b; (void)c; (void)d;
  CoInitializeEx(NULL, COINIT_APARTMENTTHREADED);
  hr = CoCreateInstance(&kCrm, NULL, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER, &IID_IUnknown, (void**)&crm);
  if (SUCCEEDED(hr)) crm->lpVtbl->Release(crm);
  CoUninitialize();
  return SUCCEEDED(hr) ? 0 : 1;
}
C
x86_64-w64-mingw32-gcc -O2 -static -mwindows "$work/activate.c" -o "$work/activate.exe" -lole32 -luuid

bash tests/wine/wine-env.sh start "$work/warm" --locale C.UTF-8 "$x86_build/refcrm/refcrm.exe" >/dev/null
bash tests/wine/wine-env.sh start "$work/cold" --locale C.UTF-8 "$x86_build/refcrm/refcrm.exe" >/dev/null
bash tests/wine/wine-env.sh start "$work/inproc" --locale C.UTF-8 "$build/refcrm/refcrm.dll" >/dev/null

# A command run in a session: env with the session's variables and the CRM's files, then wine.
in_session() {
  local session=$1
  shift
  local vars=(env)
  while IFS= read -r line; do
    case "$line" in *=*) vars+=("$line") ;; esac
  done < "$work/$session/wine.env"
  vars+=("REFCRM_DB=$(WINEPREFIX="$work/$session/prefix" winepath -w "$work/$session.db" 2>/dev/null || echo "Z:$work/$session.db")")
  vars+=("REFCRM_JOURNAL=")
  printf '%s\t' "${vars[@]}" wine "$@"
}

# The warm session's CRM, started by hand; clicks join it once its first journal line is there.
(
  set -a
  . "$work/warm/wine.env"
  set +a
  REFCRM_DB="Z:${work//\//\\}\\warm.db" REFCRM_JOURNAL="Z:${work//\//\\}\\warm-server.jsonl" \
    exec wine "$(winepath -w "$x86_build/refcrm/refcrm.exe")" </dev/null >/dev/null 2>&1
) &
server_pid=$!
for _ in $(seq 600); do
  grep -q '"server"' "$work/warm-server.jsonl" 2>/dev/null && break
  sleep 0.1
done
grep -q '"by":"user"' "$work/warm-server.jsonl" || { echo "refcrm.exe did not start" >&2; exit 1; }

launcher_windows=$(winepath -w "$work/launcher.exe" 2>/dev/null || echo "Z:${work//\//\\}\\launcher.exe")
activate_windows="Z:${work//\//\\}\\activate.exe"
{
  printf '%s\t%s\n' "warm click (refcrm.exe running)" "$(in_session warm "$launcher_windows" "$link")"
  printf '%s\t%s\n' "cold click (COM starts refcrm.exe)" "$(in_session cold "$launcher_windows" "$link")"
  printf '%s\t%s\n' "in-process click (refcrm.dll)" "$(in_session inproc "$launcher_windows" "$link")"
  printf '%s\t%s\n' "launcher.exe without a link" "$(in_session inproc "$launcher_windows")"
  printf '%s\t%s\n' "activation alone (refcrm.exe running)" "$(in_session warm "$activate_windows")"
} | sed 's/\t$//' | python3 bench/interleaved_timing.py "${RUNS:-20}" \
  "warm click (refcrm.exe running)=in-process click (refcrm.dll)" \
  "cold click (COM starts refcrm.exe)=in-process click (refcrm.dll)" \
  "in-process click (refcrm.dll)=launcher.exe without a link" \
  "warm click (refcrm.exe running)=launcher.exe without a link" \
  "warm click (refcrm.exe running)=activation alone (refcrm.exe running)"
echo "(each click: launcher.exe \"$link\", started directly under wine)"
