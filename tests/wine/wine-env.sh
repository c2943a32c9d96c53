#!/usr/bin/env bash
# A Wine session for the Wine tests: a fresh prefix, a wineserver kept up across the cases, a virtual
# display for the message boxes, and the reference CRM server registered.
#
#   wine-env.sh start STATE-DIR [--locale NAME] [--desktop-keeper EXE] [--windows-build DIR]
#                     [--display-only] [SERVER-TO-REGISTER...]
#     (a server: refcrm.dll through regsvr32, refcrm.exe with /regserver)
#   wine-env.sh stop STATE-DIR
#
# "start" writes STATE-DIR/wine.env (lines NAME=value: WINEPREFIX, DISPLAY, WINEDEBUG, WINEDLLOVERRIDES,
# LOCPATH, LANG, LC_ALL; LAUNCHER_WINDOWS_BUILD_DIR and CRM_SERVERS describe the session) for the tests to read; "stop" ends what "start" began (Xvfb, wineserver, every
# Windows process of the prefix) and may run any number of times. --desktop-keeper runs the given
# program (tools/desktop_keeper.exe) for the whole session, so that Wine never closes the desktop between
# two tests (starting it again costs the next program with a window 10 to 20 s). --windows-build names
# the build whose programs the session's tests run (LAUNCHER_WINDOWS_BUILD_DIR in wine.env; the 32-bit
# build's, say). --display-only starts the display alone, without a prefix or wineserver (the test of
# sessions started at the same moment).
#
# One session runs in one locale (--locale, default C.UTF-8), and every Windows program of its prefix
# should: Wine keeps the user's formats in the prefix's registry and rewrites them whenever a program
# starts under another locale, so a program of one locale could read another's formats, and Wine's own
# background programs (services, the desktop) keep the locale the prefix was started in. Tests in two
# locales use two sessions.
#
# Wine takes the user's formats and code page, and the character set in which it reads the Linux
# command line, from the Linux locale: without a generated de_DE.UTF-8 only the box captions turn
# German. A fresh Debian has no locales but C, so the German ones are made here, kept between runs, and
# found through LOCPATH (de_DE.CP1252 is for the native side of the platform comparison).
set -euo pipefail

usage="usage: wine-env.sh start|stop STATE-DIR [--locale NAME] [--desktop-keeper EXE] [--windows-build DIR] [--display-only] [SERVER...]"
command=${1:?$usage}
state=${2:?$usage}
state=$(realpath -m "$state")
shift 2
locale=C.UTF-8
keeper=""
windows_build=""
display_only=""
while [ $# -gt 0 ]; do
  case "$1" in
    --locale) locale=${2:?$usage}; shift 2 ;;
    --desktop-keeper) keeper=${2:?$usage}; shift 2 ;;
    --windows-build) windows_build=${2:?$usage}; shift 2 ;;
    --display-only) display_only=yes; shift ;;
    *) break ;;
  esac
done

prefix="$state/prefix"
env_file="$state/wine.env"
locales="$state/locales"
xvfb_pid_file="$state/xvfb.pid"
display_file="$state/xvfb.display"

export WINEPREFIX="$prefix"
export WINEDEBUG=-all
# No Mono or Gecko installer dialogs while the prefix is made: nothing here needs them.
export WINEDLLOVERRIDES="mscoree,mshtml="
export LOCPATH="$locales"

stop() {
  if [ -d "$prefix" ]; then
    wineserver -k 2>/dev/null || true
    wineserver -w 2>/dev/null || true
  fi
  if [ -f "$xvfb_pid_file" ]; then
    local pid
    pid=$(cat "$xvfb_pid_file")
    # Only our own Xvfb: the pid file is ours and the process must still be an Xvfb.
    if [ -n "$pid" ] && [ "$(ps -o comm= -p "$pid" 2>/dev/null)" = Xvfb ]; then
      kill "$pid" 2>/dev/null || true
      for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    fi
    rm -f "$xvfb_pid_file"
  fi
  rm -f "$env_file" "$display_file"
}

make_locales() {
  mkdir -p "$locales"
  local name
  for name in de_DE.UTF-8 de_DE.CP1252; do
    [ -e "$locales/$name/LC_CTYPE" ] && continue
    # localedef warns about characters a charset lacks and says so in its exit status; the files count.
    localedef -i de_DE -f "${name#de_DE.}" "$locales/$name" >"$state/localedef.log" 2>&1 || true
    [ -e "$locales/$name/LC_CTYPE" ] || { echo "wine-env: localedef $name failed" >&2; cat "$state/localedef.log" >&2; exit 1; }
  done
}

# An in-process server through regsvr32; a local server (an .exe) registers itself.
register_server() {
  case "$1" in
    *.exe) wine "$(winepath -w "$1")" /regserver ;;
    *) wine regsvr32 /s "$(winepath -w "$1")" ;;
  esac
}

# COM's activation of a local server (refcrm.exe) needs the RpcSs service, which Wine starts on demand
# and which, asked while services.exe is still busy with the prefix's first start (the service database
# locked), stays stopped: the client then waits for ever. Started here and waited for, it runs.
start_rpcss() {
  local attempt
  for attempt in $(seq 100); do
    wine sc start RpcSs >/dev/null 2>&1 || true
    wine sc query RpcSs 2>/dev/null | grep -q "RUNNING" && return 0
    sleep 0.2
  done
  return 1
}

# wine.env, which the tests read: the session's environment and what it holds.
write_env() {
  local display=$1 pid=$2
  shift 2
  {
    echo "WINEPREFIX=$prefix"
    echo "DISPLAY=$display"
    # The Xvfb that holds the display, so that a test can tell that the session still has it.
    echo "XVFB_PID=$pid"
    echo "WINEDEBUG=-all"
    echo "WINEDLLOVERRIDES=$WINEDLLOVERRIDES"
    echo "LOCPATH=$locales"
    echo "LANG=$locale"
    echo "LC_ALL=$locale"
    if [ -n "$windows_build" ]; then echo "LAUNCHER_WINDOWS_BUILD_DIR=$(realpath -m "$windows_build")"; fi
    # What the session registered, for the tests (a local server carries no error texts under Wine).
    echo "CRM_SERVERS=$*"
  } >"$env_file"
}

start() {
  stop
  mkdir -p "$state"
  [ -n "$display_only" ] || make_locales
  # Every program of the prefix, Wine's own background ones too, starts in the session's locale.
  export LANG="$locale" LC_ALL="$locale"
  rm -rf "$prefix"
  # A failed start leaves nothing running behind it.
  trap 'stop' ERR

  # Xvfb picks a free display number itself (-displayfd) and writes it once it accepts connections: the
  # number is taken by binding its socket, so sessions started at the same moment, by this run or by any
  # other program of the machine, never share one.
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$display_file" </dev/null >"$state/xvfb.log" 2>&1 &
  local pid=$! display=""
  echo "$pid" >"$xvfb_pid_file"
  for _ in $(seq 400); do
    if IFS= read -r display <"$display_file" && [ -n "$display" ]; then break; fi
    display=""
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.05
  done
  [ -n "$display" ] || { echo "wine-env: Xvfb did not start" >&2; cat "$state/xvfb.log" >&2; stop; exit 1; }
  display=":$display"
  export DISPLAY="$display"
  if [ -n "$display_only" ]; then
    write_env "$display" "$pid"
    trap - ERR
    return 0
  fi

  mkdir -p "$prefix"
  # The server first and persistent, so every later wine call of the run attaches to it.
  # Whatever stays running must not hold the caller's output open (ctest waits for it to close).
  wineserver -p </dev/null >"$state/wineserver.log" 2>&1
  wineboot -i </dev/null >"$state/wineboot.log" 2>&1
  # The 64- and 32-bit halves of a new prefix's set-up leave two service managers running (seen with
  # wine32 beside wine64), each with its own RpcSs, which then stops and starts by turns: a COM client
  # activating a local server meanwhile waits for ever. Started again, the prefix has one of each.
  wineserver -k </dev/null >>"$state/wineboot.log" 2>&1 || true
  wineserver -w </dev/null >>"$state/wineboot.log" 2>&1 || true
  wineserver -p </dev/null >>"$state/wineboot.log" 2>&1
  wineboot </dev/null >>"$state/wineboot.log" 2>&1
  # Without a window manager on the display, Wine waits 2 s for one to acknowledge every closed window
  # (each message box); unmanaged windows close at once.
  wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f </dev/null >>"$state/wineboot.log" 2>&1
  start_rpcss </dev/null >>"$state/wineboot.log" 2>&1 ||
    { echo "wine-env: the RpcSs service did not start" >&2; cat "$state/wineboot.log" >&2; stop; exit 1; }
  local dll
  for dll in "$@"; do
    if [ ! -e "$dll" ]; then
      echo "wine-env: $dll not built, not registered" >&2
      continue
    fi
    register_server "$dll" </dev/null >>"$state/wineboot.log" 2>&1 ||
      { echo "wine-env: registering $dll failed" >&2; cat "$state/wineboot.log" >&2; stop; exit 1; }
  done

  if [ -n "$keeper" ]; then
    # In the background for good; the wineserver's end (stop) ends it. Nothing of it holds the caller's
    # output open.
    wine "$(winepath -w "$keeper")" </dev/null >>"$state/wineboot.log" 2>&1 &
  fi

  write_env "$display" "$pid" "$@"
  trap - ERR
}

case "$command" in
  start) start "$@" ;;
  stop) stop ;;
  *) echo "$usage" >&2; exit 2 ;;
esac
