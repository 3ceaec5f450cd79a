#!/usr/bin/env bash
# Builds AggiornaComuni.exe for 32- and 64-bit Windows (windows/build-program.sh)
# and packs each with its Italian notes into a release zip:
#   dist/AggiornaComuni-<version>-win32.zip and dist/AggiornaComuni-<version>-win64.zip,
# each holding AggiornaComuni.exe and LEGGIMI.txt (Windows line ends).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
command -v zip >/dev/null || { echo "make-release.sh: zip is missing; run tools/setup.sh" >&2; exit 1; }

version=$(sed -n 's/^project(AggiornaComuni VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
[ -n "$version" ] || { echo "make-release.sh: no project version in CMakeLists.txt" >&2; exit 1; }
# Files dated by the last commit, so a rebuild of the same sources packs the same zip.
stamp=$(git log -1 --format=%cI 2>/dev/null || date -Iseconds)
mkdir -p dist

# The staging folder goes however the script ends.
stage=
trap '[ -n "$stage" ] && rm -rf "$stage"' EXIT

for bits in 32 64; do
  windows/build-program.sh "$bits"  # also checks what the program imports
  stage=$(mktemp -d -t ac-release.XXXXXX)
  cp "build-win$bits/AggiornaComuni.exe" "$stage/"
  # UTF-8 with its byte order mark, which every Notepad recognises, and CRLF.
  { printf '\357\273\277'; sed -e "s/@VERSION@/$version/g" -e 's/$/\r/' windows/LEGGIMI.txt; } >"$stage/LEGGIMI.txt"
  touch -d "$stamp" "$stage/AggiornaComuni.exe" "$stage/LEGGIMI.txt"
  archive="$PWD/dist/AggiornaComuni-$version-win$bits.zip"
  rm -f "$archive"
  (cd "$stage" && zip -q -X -9 "$archive" AggiornaComuni.exe LEGGIMI.txt)
  rm -rf "$stage"
  stage=
  echo "$(basename "$archive"): AggiornaComuni.exe $(stat -c %s "build-win$bits/AggiornaComuni.exe") bytes, zip $(stat -c %s "$archive") bytes"
done
