#!/usr/bin/env bash
# The 32-bit leg: platform/, config/, data/, db/ and the window's logic
# (app/window/TForm3 and app/refresh/, without a front end) with their tests, built as 32-bit x86
# Linux code (-m32) and run under qemu-i386 against the private loopback
# Firebird server that CTest starts, through Debian's 32-bit client library
# (libfbclient2:i386). 32-bit Windows shares the data model the database layer
# depends on (ILP32: pointers, long, ISC_STATUS, the handles, XSQLDA and
# XSQLVAR have the same sizes and layouts there), so this runs that layer and
# the logic as the 32-bit program does, even where the kernel refuses 32-bit
# programs and 32-bit Wine can't start.
#
# First the 32-bit Windows program itself is built (windows/build-program.sh
# 32): the build checks that each client function has the calling convention
# ibase.h declares and that the layer's buffers have the layout the client
# reads (db/ClientApi.h, db/ClientLayout.h), and the script checks that the
# program imports no DLL but the system's. Its Win32 front end doesn't run here.
#
# The server is the 64-bit one; the databases the tests would open with the
# embedded engine are made on it as well (the 32-bit client has no engine
# beside it). The Qt tests and the end-to-end tests of the Qt program stay in
# the 64-bit leg (tools/test.sh). Every test executable the tree builds
# without a front end runs here, whatever cases it holds.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

for tool in qemu-i386 g++ i686-w64-mingw32-g++-posix; do
  command -v "$tool" >/dev/null || { echo "test-i386: $tool is missing; run tools/setup.sh" >&2; exit 1; }
done
[ -e /usr/lib/i386-linux-gnu/libfbclient.so.2 ] ||
  { echo "test-i386: the 32-bit client library (libfbclient2:i386) is missing; run tools/setup.sh" >&2; exit 1; }

windows/build-program.sh 32
cmake --preset linux-i386 >/dev/null
cmake --build --preset linux-i386 -j"$(nproc)"
ctest --preset linux-i386 -j2
