#!/usr/bin/env bash
# Cross-builds AggiornaComuni.exe for Windows with MinGW-w64, linked
# statically: one file that needs nothing beside it but the client library.
# Usage: build-program.sh 64|32   (into build-win64/ or build-win32/)
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
bits=${1:?usage: build-program.sh 64|32}
case "$bits" in
  64) compiler=x86_64-w64-mingw32-g++-posix ;;
  32) compiler=i686-w64-mingw32-g++-posix ;;
  *) echo "build-program.sh: 64 or 32, not $bits" >&2; exit 2 ;;
esac
command -v "$compiler" >/dev/null || { echo "build-program.sh: $compiler is missing; run tools/setup.sh" >&2; exit 1; }

cmake --preset "windows-program-$bits" >/dev/null
cmake --build --preset "windows-program-$bits" -j"$(nproc)"
