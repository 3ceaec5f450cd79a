#!/usr/bin/env bash
# Installs what is needed, builds, and runs every test: the unit and database
# tests (CTest starts and stops its own Firebird server on loopback), the GUI
# tests offscreen, the end-to-end tests under Xvfb, the same layer and window
# logic again as 32-bit code under qemu-i386, the fuzz targets for a
# bounded time, and last the tests that take a server again against Firebird 4
# (one leg after another: none runs beside the Wine leg).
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
