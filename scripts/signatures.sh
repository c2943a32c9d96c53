#!/usr/bin/env bash
# The files a Windows build ships, and their Authenticode signatures.
#   signatures.sh list <windows build folder>             one path a line
#   signatures.sh verify <certificate.pem> <build folder>... each file's signature (and that of the
#                                                         copies the MSI holds) checked by osslsigncode
#                                                         against that certificate
#   signatures.sh test-certificate <folder>               a throw-away code-signing certificate:
#                                                         <folder>/test.pfx, cert.pem and password
set -euo pipefail

shipped() {
  local build=$1
  echo "$build/launcher/launcher.exe"
  echo "$build/calllink/calllink.exe"
  echo "$build/installer/scheme_check.dll"
  echo "$build/refcrm/refcrm.dll"
  echo "$build/refcrm/refcrm.exe"
  ls "$build"/launcher-*.msi 2>/dev/null || echo "$build/launcher-<version>-<arch>.msi"
}

# The copies the MSI was made from: what it installs.
packed() {
  local build=$1
  for file in launcher.exe calllink.exe scheme_check.dll; do echo "$build/installer/stage/$file"; done
}

case ${1:-} in
  list)
    shipped "${2:?usage: signatures.sh list <build folder>}"
    ;;
  verify)
    certificate=${2:?usage: signatures.sh verify <certificate.pem> <build folder>...}
    shift 2
    failed=0
    for build in "$@"; do
      while read -r file; do
        if [[ ! -f $file ]]; then
          echo "FAIL  missing: $file"
          failed=1
        elif out=$(osslsigncode verify -CAfile "$certificate" -in "$file" 2>&1); then
          echo "OK    signed: $file"
        else
          echo "FAIL  not signed by the test certificate: $file"
          echo "$out" | tail -5 | sed 's/^/      /'
          failed=1
        fi
      done < <(shipped "$build"; packed "$build")
    done
    exit $failed
    ;;
  test-certificate)
    folder=${2:?usage: signatures.sh test-certificate <folder>}
    rm -rf "$folder"
    (umask 077 && mkdir -p "$folder" && openssl rand -hex 16 >"$folder/password")
    openssl req -x509 -newkey rsa:2048 -sha256 -nodes -days 2 -subj "/CN=Tarnvik throw-away test signing" \
      -addext "extendedKeyUsage=codeSigning" -addext "keyUsage=digitalSignature" \
      -keyout "$folder/key.pem" -out "$folder/cert.pem" 2>/dev/null
    openssl pkcs12 -export -inkey "$folder/key.pem" -in "$folder/cert.pem" -out "$folder/test.pfx" \
      -passout "file:$folder/password"
    rm -f "$folder/key.pem"
    ;;
  *)
    echo "usage: signatures.sh list|verify|test-certificate ..." >&2
    exit 2
    ;;
esac
