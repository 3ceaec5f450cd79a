#!/usr/bin/env bash
# Installs what is needed, builds, and runs every test: the unit and database
# tests (CTest starts and stops its own Firebird server on loopback), the GUI
# tests offscreen, the end-to-end tests under Xvfb, the Windows core and
# program under Wine, the same layer and window logic again as 32-bit code
# under qemu-i386, and the fuzz targets for a bounded time, one leg after
# another. The emulated PC's leg (tools/test-x86-machine.sh) is not part of it
# yet: under emulation its refreshing end-to-end tests outlast their waits.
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
