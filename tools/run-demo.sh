#!/usr/bin/env bash
# Installs what is needed, builds, and starts the program on a demo
# configuration database beside it (build/Database/Config.gdb, with an empty
# table COMUNI, made if missing), which the embedded engine opens.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

bash tools/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc)" --target AggiornaComuni
bash tools/make-demo-database.sh build/Database/Config.gdb
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display: starting on a virtual one (Xvfb); stop it with Ctrl+C." >&2
  exec bash tools/with-x-server.sh build/AggiornaComuni
fi
exec build/AggiornaComuni
