#!/usr/bin/env bash
# Builds the client forwarder: a Wine built-in DLL that serves a Windows
# program's calls to the InterBase/Firebird client library (gds32.dll or
# fbclient.dll) from the Linux client library, libfbclient.so.2. For tests
# under Wine, where no Windows client library is at hand.
#
#   build.sh [--32] OUTDIR
#
# --32 builds it for 32-bit programs under 32-bit Wine (needs gcc-multilib,
# libwine-dev:i386 and libfbclient2:i386); the default is 64-bit. Where this
# machine can't have libwine-dev:i386 (it would bring 32-bit Wine, which a
# kernel that runs no 32-bit programs can't start), AC_WINE_TOOLS_ROOT names a
# Debian root that has them, and winegcc and winebuild run there
# (tools/x86-machine/in-root.sh; the emulated PC's build root). Writes the
# same library under both names:
#   OUTDIR/builtin/{gds32,fbclient}.dll.so   the Linux code; name this folder in WINEDLLPATH
#   OUTDIR/placeholder/{gds32,fbclient}.dll  PE placeholders; copy one beside the .exe
# Wine loads the built-in only when it finds its placeholder where the program
# looks for the DLL; WINEDLLPATH alone is not enough.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

bits=64
if [ "${1:-}" = --32 ]; then bits=32; shift; fi
[ $# -eq 1 ] || { echo "usage: $0 [--32] OUTDIR" >&2; exit 2; }
out=$1

mkdir -p "$out/builtin" "$out/placeholder"
out=$(cd "$out" && pwd)
root=$(cd "$here/../.." && pwd)

# wine_tool COMMAND...: runs COMMAND from the current folder, here or in
# AC_WINE_TOOLS_ROOT with the sources and the output at the same paths there.
wine_tool() {
  if [ -n "${AC_WINE_TOOLS_ROOT:-}" ]; then
    "$root/tools/x86-machine/in-root.sh" "$AC_WINE_TOOLS_ROOT" --bind "$root" --bind "$out" -- \
      sh -c 'cd "$1" && shift && exec "$@"' wine-tool "$PWD" "$@"
  else
    "$@"
  fi
}

for tool in winegcc winebuild; do
  wine_tool sh -c "command -v $tool" >/dev/null || { echo "client forwarder: $tool is missing; run tools/setup.sh" >&2; exit 1; }
done

if [ $bits = 32 ] && ! wine_tool dpkg-query -W -f='${Status}' libwine-dev:i386 2>/dev/null | grep -q "install ok installed"; then
  echo "client forwarder: a 32-bit build needs libwine-dev:i386, which tools/setup.sh installs where the kernel runs 32-bit programs (elsewhere: AC_WINE_TOOLS_ROOT)" >&2
  exit 1
fi

# winegcc keeps its temporary files in the current folder, and leaves them
# there when a build fails: that folder is the output's, not the sources'.
cd "$out/builtin"
# The DLL's exports, in Wine's export-list format. winegcc tells such a list
# from its other inputs only by the file name's ending, so the list goes
# straight to winebuild (-Wb), with the module name it would have taken from
# that file name.
exports="$here/client-forwarder.exports"
# Both sides check their layouts against db/ClientLayout.h, the layer's own.
for name in gds32 fbclient; do
  wine_tool winegcc -m$bits -shared -O2 -Wall -Wextra -Wpedantic -Wshadow -Werror -I"$root" \
    -Wb,-E,"$exports",-F,client-forwarder.dll "$here/client-forwarder.c" -ldl \
    -o "$out/builtin/$name.dll"
  wine_tool winebuild -m$bits --dll --fake-module -E "$exports" \
    -F "$name.dll" -o "$out/placeholder/$name.dll"
done

# The probe: a Windows program that loads gds32.dll as the program does and
# drives a server through it (see client-probe.cpp), with its placeholder.
case $bits in
  64) cxx=x86_64-w64-mingw32-g++-posix ;;
  32) cxx=i686-w64-mingw32-g++-posix ;;
esac
# MinGW must not search /usr/include (glibc's headers); it gets Firebird's
# ibase.h alone, through a folder of its own.
mkdir -p "$out/probe/include"
ln -sf /usr/include/ibase.h "$out/probe/include/ibase.h"
"$cxx" -std=c++17 -O2 -Wall -Wextra -Wpedantic -Wshadow -Werror \
  -isystem "$out/probe/include" -I"$root" -static -static-libgcc -static-libstdc++ \
  "$here/client-probe.cpp" -o "$out/probe/client-probe.exe"
cp "$out/placeholder/gds32.dll" "$out/probe/"
