#!/usr/bin/env bash
# Installs what building and testing the launcher needs, from Debian's packages. Packages already
# present are skipped, so a second run does nothing and is quick. Runs as root (or through sudo).
set -euo pipefail

packages=(
  cmake g++ make pkg-config        # the POSIX build
  libgtest-dev libbenchmark-dev    # unit tests and benchmarks
  libsqlite3-dev sqlite3           # the reference CRM server on POSIX
  mingw-w64                        # the Windows product
  dpkg-dev tcl                     # building SQLite for Windows from Debian's own source package
  wine wine64 xvfb                 # running the Windows product for real
  wine32:i386                      # 32-bit Windows programs under Wine (the x86 launcher, the 32-bit CRM server)
  mingw-w64-tools                  # widl: the CRM server's type library, which the universal marshaler reads
  imagemagick                      # pictures of the message boxes under Wine (scripts/box_pictures.sh: import, identify)
  wixl msitools                    # the MSI installer (wixl) and reading its tables (msiinfo)
  osslsigncode openssl             # Authenticode signatures of the programs and MSIs, a throw-away test certificate
  libxml2-utils                    # xmllint: the Group Policy templates' check
  locales                          # the German locale definitions the Wine tests generate
  python3                          # whole-process timing (bench/interleaved_timing.py) and the benchmark tables
  libcurl4-openssl-dev             # benchmarks: libcurl as the percent-decoding peer
  libclang-rt-14-dev               # sanitizer runtimes
  clang-14                         # the libFuzzer targets (scripts/fuzz.sh)
  clang-format-14                  # the sources' layout (scripts/format.sh)
  emscripten                       # the link workbench page (web preset)
  chromium                         # loading that page headless in its tests and benchmark
)

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done

if ((${#missing[@]})); then
  sudo=""
  [ "$(id -u)" = 0 ] || sudo=sudo
  echo "Installing: ${missing[*]}"
  # wine32 is an i386 package: the architecture has to be known to dpkg before apt-get update reads its lists.
  if ! dpkg --print-foreign-architectures | grep -qx i386; then
    $sudo dpkg --add-architecture i386
  fi
  $sudo apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y "${missing[@]}"
fi
