#!/usr/bin/env bash
# Builds everything and runs every test: the link workbench page (web build), the Windows product (cross
# builds, 64- and 32-bit), the POSIX build with its unit, end-to-end, Wine and page tests, and the sanitizer
# build.
# Installs what it needs first.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh

jobs=$(nproc)
# Every build here treats warnings as errors; the option is off by default, for builds with other compilers.
strict=-DLAUNCHER_WARNINGS_AS_ERRORS=ON

echo "== Source layout (scripts/format.sh --check)"
bash scripts/format.sh --check

echo "== Web build (emscripten): the link workbench page, which the MSI ships and the page tests load"
cmake --preset web "$strict" >/dev/null
cmake --build --preset web -j"$jobs"
echo "   the page: $PWD/build/web/web/calllink-workbench.html"

echo "== A throw-away test certificate: the Windows builds sign every shipped file with it"
signing=$PWD/build/test-signing
bash scripts/signatures.sh test-certificate "$signing"
export LAUNCHER_SIGN_PFX=$signing/test.pfx
LAUNCHER_SIGN_PASSWORD=$(cat "$signing/password")
export LAUNCHER_SIGN_PASSWORD
# What an earlier run built was signed with its own certificate (or not at all): made and signed again.
for build in build/windows build/windows-x86; do
  bash scripts/signatures.sh list "$build" | while read -r file; do rm -f "$file"; done
done

echo "== Windows build (mingw-w64)"
cmake --preset windows "$strict" >/dev/null
cmake --build --preset windows -j"$jobs"

echo "== 32-bit Windows build (mingw-w64 i686): the x86 launcher, calllink and MSI, and the 32-bit reference CRM"
cmake --preset windows-x86 "$strict" >/dev/null
cmake --build --preset windows-x86 -j"$jobs"

echo "== Signatures of every shipped file, checked against the test certificate (osslsigncode verify)"
unset LAUNCHER_SIGN_PFX LAUNCHER_SIGN_PASSWORD
bash scripts/signatures.sh verify "$signing/cert.pem" build/windows build/windows-x86

echo "== The Group Policy templates as the Windows build ships them (xmllint)"
bash installer/PolicyDefinitions/check_templates.sh build/windows/PolicyDefinitions

echo "== POSIX build and tests (the Wine suite runs the Windows builds)"
cmake --preset native "$strict" -DLAUNCHER_WINDOWS_BUILD_DIR="$PWD/build/windows" \
  -DLAUNCHER_WINDOWS_X86_BUILD_DIR="$PWD/build/windows-x86" -DLAUNCHER_WEB_BUILD_DIR="$PWD/build/web" >/dev/null
cmake --build --preset native -j"$jobs"
ctest --preset native -j"$jobs"

echo "== AddressSanitizer/UBSan build and tests"
cmake --preset asan "$strict" >/dev/null
cmake --build --preset asan -j"$jobs"
ctest --preset asan -j"$jobs" -LE wine

echo "== Fuzz targets, a few seconds each (scripts/fuzz.sh; longer runs: fuzz/README.md)"
# fuzz.sh configures the preset again, which keeps the option set here.
cmake --preset fuzz "$strict" >/dev/null
bash scripts/fuzz.sh 4
