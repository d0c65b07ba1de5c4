#!/usr/bin/env bash
# scripts/sign-windows with a throw-away self-signed code-signing certificate: every program and
# library of a copy of the Windows folder and the installer is signed and verifies; a changed
# byte fails verification; without a certificate nothing is signed; an installer built with a
# certificate signs its uninstaller too and installs under Wine. Needs VELMORA_WINDOWS_DIST and
# VELMORA_WINDOWS_INSTALLER (scripts/test).
#   sign_windows_test.sh <repository>
set -euo pipefail
root=$1
sign=$root/scripts/sign-windows
fail() { echo "FAIL: $*" >&2; exit 1; }
[ -f "${VELMORA_WINDOWS_DIST:-}/velmora.exe" ] || fail "VELMORA_WINDOWS_DIST names no Windows folder"
[ -f "${VELMORA_WINDOWS_INSTALLER:-}" ] || fail "VELMORA_WINDOWS_INSTALLER names no installer"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$VELMORA_WINDOWS_DIST" "$work/dist"
cp "$VELMORA_WINDOWS_INSTALLER" "$work/setup.exe"
is_pe() { [ "$(head -c 2 "$1")" = "MZ" ]; }
mapfile -t binaries < <(find "$work/dist" -type f | sort | while read -r f; do is_pe "$f" && echo "$f"; done)
[ "${#binaries[@]}" -gt 10 ] || fail "only ${#binaries[@]} programs and libraries in the folder"
printf '%s\n' "${binaries[@]}" | grep -q '/data/app\.so$' || fail "data/app.so is not among them"

# No certificate: one line, success, and no file changed.
before=$(cd "$work" && find . -type f -exec sha256sum {} + | sort)
output=$(env -u VELMORA_SIGN_PKCS12 "$sign" "$work/dist" "$work/setup.exe")
[ "$output" = "No signing certificate (VELMORA_SIGN_PKCS12 is not set): nothing was signed." ] ||
  fail "unsigned run printed: $output"
[ "$(cd "$work" && find . -type f -exec sha256sum {} + | sort)" = "$before" ] ||
  fail "a run without a certificate changed a file"

# A throw-away code-signing certificate, its password in a file.
openssl req -x509 -newkey rsa:3072 -sha256 -days 2 -nodes -subj "/CN=Velmora test signing" \
  -addext extendedKeyUsage=codeSigning -keyout "$work/key.pem" -out "$work/cert.pem" 2>/dev/null
printf 'test-password-%s\n' "$RANDOM" >"$work/password"
openssl pkcs12 -export -inkey "$work/key.pem" -in "$work/cert.pem" -out "$work/cert.p12" \
  -passout "file:$work/password"

verify() { osslsigncode verify -CAfile "$work/cert.pem" -in "$1" >"$work/verify.log" 2>&1; }
for file in "${binaries[@]}" "$work/setup.exe"; do
  ! verify "$file" || fail "$file verifies before it was signed"
done

# The folder through the password file, the installer through the variable.
VELMORA_SIGN_PKCS12=$work/cert.p12 VELMORA_SIGN_PASSWORD_FILE=$work/password "$sign" "$work/dist"
VELMORA_SIGN_PKCS12=$work/cert.p12 VELMORA_SIGN_PASSWORD=$(head -n1 "$work/password") \
  "$sign" "$work/setup.exe"
for file in "${binaries[@]}" "$work/setup.exe"; do
  verify "$file" || { cat "$work/verify.log" >&2; fail "$file does not verify"; }
done
[ -z "$(find "$work" -name '*.signing')" ] || fail "a partly signed file was left behind"

# One changed byte in the middle of the code breaks the signature.
for file in "$work/dist/velmora.exe" "$work/dist/data/app.so" "$work/setup.exe"; do
  cp "$file" "$work/changed"
  size=$(stat -c %s "$work/changed")
  offset=$((size / 3))
  byte=$(od -An -tu1 -j "$offset" -N1 "$work/changed" | tr -d ' ')
  printf "$(printf '\\%03o' $(((byte + 1) % 256)))" |
    dd of="$work/changed" bs=1 seek="$offset" conv=notrunc status=none
  ! verify "$work/changed" || fail "$file with a changed byte still verifies"
done

# A wrong password signs nothing and fails.
cp "$VELMORA_WINDOWS_INSTALLER" "$work/unsigned.exe"
if VELMORA_SIGN_PKCS12=$work/cert.p12 VELMORA_SIGN_PASSWORD=wrong "$sign" "$work/unsigned.exe" \
  2>/dev/null; then
  fail "signing with a wrong password succeeded"
fi
cmp -s "$VELMORA_WINDOWS_INSTALLER" "$work/unsigned.exe" || fail "a failed signing changed the file"

# An installer made of the signed folder, as scripts/build-windows makes it with a certificate:
# its uninstaller is signed inside makensis, before it is packed; installed under Wine, the
# programs and the uninstaller keep their signatures.
if [ -n "${WINEPREFIX:-}" ]; then
  export VELMORA_SIGN_PKCS12=$work/cert.p12 VELMORA_SIGN_PASSWORD_FILE=$work/password
  cmake -DDIST_DIR="$work/dist" -DOUTFILE="$work/built-setup.exe" -DVERSION=3.1.1.0 \
    -DCOMPANY=Velmora "-DCOPYRIGHT=Copyright © 2026 Velmora" -DSOURCE_DIR="$root" -DSIGN="$sign \"%1\"" \
    -P "$root/cmake/windows_installer.cmake" >/dev/null
  "$sign" "$work/built-setup.exe" >/dev/null
  verify "$work/built-setup.exe" || fail "the built installer does not verify"
  WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-};winemenubuilder.exe=d" \
    wine "$work/built-setup.exe" /S '/D=C:\velmora-signed' || fail "the signed installer failed"
  target=$WINEPREFIX/drive_c/velmora-signed
  for file in velmora.exe data/app.so uninstall.exe; do
    verify "$target/$file" || fail "the installed $file is not signed"
  done
  wine "$target/uninstall.exe" /S '_?=C:\velmora-signed' || fail "its uninstaller failed"
  rm -f "$target/uninstall.exe"
  rmdir "$target" || fail "the uninstaller left files in $target"
fi
echo "Signed and verified ${#binaries[@]} programs and libraries and the installer."
