#!/usr/bin/env bash
# Cross-builds AggiornaComuni.exe for Windows with MinGW-w64, linked
# statically: one file that needs nothing beside it but the client library,
# which it loads at run time; fails when the program imports any other DLL
# than those every Windows has.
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

imports=$(x86_64-w64-mingw32-objdump -p "build-win$bits/AggiornaComuni.exe" | sed -n 's/^\s*DLL Name: //p' | tr 'A-Z' 'a-z' | sort)
unexpected=$(printf '%s\n' "$imports" | grep -vxE 'kernel32.dll|user32.dll|gdi32.dll|comctl32.dll|comdlg32.dll|advapi32.dll|msvcrt.dll' || true)
[ -z "$unexpected" ] || { echo "build-program.sh: the $bits-bit program imports $unexpected" >&2; exit 1; }
