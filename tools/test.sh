#!/usr/bin/env bash
# Installs what is needed, builds, and runs every test: the unit and database
# tests (CTest starts and stops its own Firebird server on loopback), the GUI
# tests offscreen, the end-to-end tests under Xvfb, the Windows core and
# program under Wine, the same layer and window logic again as 32-bit code
# under qemu-i386, the 32-bit Windows program whole on an emulated x86 PC, and
# the fuzz targets for a bounded time. The legs run one after another: the
# emulated PC takes both cores, and beside it the Wine leg's start-ups slow.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

bash tools/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc)"
ctest --test-dir build --output-on-failure -j2
bash windows/test-under-wine.sh
bash tools/test-i386.sh
bash tools/test-x86-machine.sh
bash tools/test-sanitizers.sh
bash fuzz/run.sh
