#!/usr/bin/env bash
# Installs what is needed, builds, and runs every test, one leg after another
# (none runs beside another):
#   - CTest: the unit, database and window tests, the fault tests, the Qt
#     tests offscreen and the end-to-end tests of the built program under Xvfb
#     (CTest starts and stops its own Firebird server on loopback);
#   - the Wine leg: the Windows core and program, cross-built with MinGW-w64;
#   - the 32-bit leg: the layer and the window's logic as 32-bit code under
#     qemu-i386;
#   - the sanitizer leg: the whole CTest suite again under AddressSanitizer
#     and UndefinedBehaviorSanitizer;
#   - the fuzz targets, for a bounded time;
#   - the Firebird 4 leg: the tests that take a server, against Firebird 4.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

bash tools/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc)"
ctest --test-dir build --output-on-failure -j2
bash windows/test-under-wine.sh
bash tools/test-i386.sh
bash tools/test-sanitizers.sh
bash fuzz/run.sh
bash tools/test-firebird4.sh
