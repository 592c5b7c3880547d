#!/usr/bin/env bash
# Builds the release Tessivar.dll (preset windows) and packs what a user
# installs:
#   dist/Tessivar-<version>-win32.zip         Tessivar.dll, INSTALL.txt, CHANGES.txt
#   dist/Tessivar-<version>-win32.zip.sha256  its SHA-256, as sha256sum writes it
# The version is the one the DLL's version resource carries, read back from
# the built file; the notes get Windows line ends.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-missing.sh cmake make g++-mingw-w64-i686 binutils-mingw-w64-i686 zip

cmake --preset windows >/dev/null
cmake --build --preset windows -j "$(nproc)"
dll=build/windows/Tessivar.dll

# The version resource as a resource script: the product version names the
# zip, and a DLL without one is not packed.
resources=$(i686-w64-mingw32-windres -J coff -O rc -i "$dll")
version=$(sed -n 's/^ *VALUE "ProductVersion", "\(.*\)"$/\1/p' <<<"$resources")
name=$(sed -n 's/^ *VALUE "ProductName", "\(.*\)"$/\1/p' <<<"$resources")
if [ -z "$version" ] || [ "$name" != Tessivar ]; then
  echo "$dll has no version resource naming Tessivar" >&2
  exit 1
fi

release=Tessivar-$version-win32
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
cp "$dll" "$stage/Tessivar.dll"
sed 's/$/\r/' INSTALL >"$stage/INSTALL.txt"
sed 's/$/\r/' CHANGES >"$stage/CHANGES.txt"
touch -r "$dll" "$stage"/*

mkdir -p dist
rm -f "dist/$release.zip" "dist/$release.zip.sha256"
(cd "$stage" && zip -q -X "$OLDPWD/dist/$release.zip" Tessivar.dll INSTALL.txt CHANGES.txt)
(cd dist && sha256sum "$release.zip" >"$release.zip.sha256")

echo "dist/$release.zip"
unzip -l "dist/$release.zip" | sed -n '4,6p'
echo "dist/$release.zip.sha256: $(cut -d' ' -f1 "dist/$release.zip.sha256")"
