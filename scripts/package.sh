#!/usr/bin/env bash
# Builds the release Tessivar.dll (preset windows, in a build folder of its
# own made afresh, build/package) and packs it:
#   dist/Tessivar-<version>-win32.zip          Tessivar.dll (stripped), INSTALL.txt, CHANGES.txt
#   dist/Tessivar-<version>-win32-symbols.zip  Tessivar.dll.debug, the DLL's symbols and line tables
#   dist/Tessivar-<version>-win32.sha256       the zips' SHA-256, as sha256sum writes them, and
#                                              the commit they were built from
# Every clone of a commit makes the same bytes, in any folder and at any
# time: the time stamps in the DLL and in the zips are the commit's
# (SOURCE_DATE_EPOCH), and no path of this machine goes into the files
# (cmake/windows.cmake).  scripts/reproducible-release.sh checks it.
# The version is the one the DLL's version resource carries, read back from
# the built file; the notes get Windows line ends.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-missing.sh cmake make g++-mingw-w64-i686 binutils-mingw-w64-i686 zip git

# The commit, and its date as the time of everything built from it.  Files
# that differ from the commit make a DLL that the commit does not rebuild:
# the checksum file says so.
commit=$(git rev-parse HEAD)
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct HEAD)}
changes=""
if [ -n "$(git status --porcelain)" ]; then
  changes=" with local changes (not what the commit rebuilds)"
  echo "note: the checkout differs from commit $commit; the release says so" >&2
fi

build=build/package
rm -rf "$build"
cmake --preset windows -B "$build" >/dev/null
cmake --build "$build" -j "${TESSIVAR_JOBS:-$(nproc)}"
dll=$build/Tessivar.dll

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
mkdir "$stage/release" "$stage/symbols"
cp "$dll" "$stage/release/Tessivar.dll"
sed 's/$/\r/' INSTALL >"$stage/release/INSTALL.txt"
sed 's/$/\r/' CHANGES >"$stage/release/CHANGES.txt"
cp "$dll.debug" "$stage/symbols/Tessivar.dll.debug"
# A zip entry keeps its file's mode and its time in local time: both are
# fixed, the time to the commit's in UTC.  -X leaves out the owner and the
# extra time fields.
chmod 644 "$stage"/release/* "$stage"/symbols/*
touch -d "@$SOURCE_DATE_EPOCH" "$stage"/release/* "$stage"/symbols/*

mkdir -p dist
rm -f "dist/$release.zip" "dist/$release-symbols.zip" "dist/$release.sha256" "dist/$release.zip.sha256"
(cd "$stage/release" && TZ=UTC zip -q -X -D "$OLDPWD/dist/$release.zip" Tessivar.dll INSTALL.txt CHANGES.txt)
(cd "$stage/symbols" && TZ=UTC zip -q -X -D "$OLDPWD/dist/$release-symbols.zip" Tessivar.dll.debug)

date=$(date -u -d "@$SOURCE_DATE_EPOCH" '+%Y-%m-%d %H:%M:%S UTC')
(
  cd dist
  echo "# Tessivar $version for 32-bit Windows, built from commit $commit ($date)$changes"
  echo "# Tessivar.dll in the zip: $(sha256sum <"$stage/release/Tessivar.dll" | cut -d' ' -f1)"
  sha256sum "$release.zip" "$release-symbols.zip"
) >"dist/$release.sha256"

echo "dist/$release.zip"
unzip -l "dist/$release.zip" | sed -n '4,6p'
echo "dist/$release-symbols.zip"
unzip -l "dist/$release-symbols.zip" | sed -n '4p'
cat "dist/$release.sha256"
