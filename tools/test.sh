#!/usr/bin/env bash
# Installs what is needed, builds, and runs every test, one leg after another
# (none runs beside another):
#   - CTest: the unit, database and window tests, the fault tests, the Qt
#     tests offscreen and the end-to-end tests of the built program under Xvfb
#     (CTest starts and stops its own Firebird server on loopback);
#   - the Wine leg: the Windows core and program, cross-built with MinGW-w64;
#   - the 32-bit leg: the layer and the window's logic as 32-bit code under
#     qemu-i386;
#   - the emulated PC: the 32-bit Windows program whole, with its Windows
#     tests, and the 64-bit one in its tests that depend on the bits of Wine's
#     tools, with 32-bit Wine beside 64-bit, on a PC that qemu emulates in
#     software (tools/test-x86-machine.sh);
#   - the sanitizer leg: the whole CTest suite again under AddressSanitizer
#     and UndefinedBehaviorSanitizer;
#   - the fuzz targets, for a bounded time;
#   - the Firebird 4 leg: the tests that take a server, against Firebird 4.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

# leg NAME COMMAND...: runs one leg and says how long it took.
leg() {
  local name=$1 started=$SECONDS
  shift
  echo "== $name"
  "$@"
  echo "== $name: passed in $(( (SECONDS - started) / 60 )) min $(( (SECONDS - started) % 60 )) s"
}

leg set-up bash tools/setup.sh
leg build bash -c 'cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo && cmake --build build -j"$(nproc)"'
leg ctest ctest --test-dir build --output-on-failure -j2
leg wine bash windows/test-under-wine.sh
leg i386 bash tools/test-i386.sh
leg x86-machine bash tools/test-x86-machine.sh
leg sanitizers bash tools/test-sanitizers.sh
leg fuzz bash fuzz/run.sh
leg firebird4 bash tools/test-firebird4.sh
echo "== all legs passed in $(( SECONDS / 60 )) min $(( SECONDS % 60 )) s"
