#!/usr/bin/env bash
# Signs a program, DLL or MSI with Authenticode (SHA-256) in place, with the certificate the environment
# names at build time:
#   LAUNCHER_SIGN_PFX             the PKCS#12 file (.pfx) holding the certificate and its private key
#   LAUNCHER_SIGN_PASSWORD        its password
#   LAUNCHER_SIGN_TIMESTAMP_URL   optional: an RFC 3161 time-stamp server, so that the signature outlives
#                                 the certificate
# Without LAUNCHER_SIGN_PFX the file stays unsigned and the build says so. The password never reaches a
# command line: osslsigncode reads it from a file only this user can read, removed right after.
#   sign.sh <file>
set -euo pipefail
file=${1:?usage: sign.sh <file>}
name=$(basename "$file")
if [[ -z ${LAUNCHER_SIGN_PFX:-} ]]; then
  echo "unsigned: $name (LAUNCHER_SIGN_PFX names no certificate)"
  exit 0
fi
if [[ ! -r $LAUNCHER_SIGN_PFX ]]; then
  echo "sign.sh: cannot read the certificate LAUNCHER_SIGN_PFX=$LAUNCHER_SIGN_PFX" >&2
  exit 1
fi
work=$(umask 077 && mktemp -d "${TMPDIR:-/tmp}/launcher-sign.XXXXXX")
trap 'rm -rf "$work"' EXIT
(umask 077 && printf '%s' "${LAUNCHER_SIGN_PASSWORD:-}" >"$work/password")
timestamp=()
if [[ -n ${LAUNCHER_SIGN_TIMESTAMP_URL:-} ]]; then
  timestamp=(-ts "$LAUNCHER_SIGN_TIMESTAMP_URL")
fi
if ! osslsigncode sign -pkcs12 "$LAUNCHER_SIGN_PFX" -readpass "$work/password" -h sha256 \
  -n "Tarnvik Call-Link Launcher" "${timestamp[@]}" -in "$file" -out "$work/signed" >"$work/log" 2>&1; then
  echo "sign.sh: osslsigncode could not sign $file:" >&2
  cat "$work/log" >&2
  exit 1
fi
# The signed copy replaces the file, keeping its name and its place.
cat "$work/signed" >"$file"
echo "signed: $name"
