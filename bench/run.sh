#!/usr/bin/env bash
# Builds and runs the benchmarks with the private loopback server running (and
# the server's limits again on Firebird 4), then times the program's own start
# until its window is on an X screen.
#   bench/run.sh --bandwidth   only the bandwidth table of bench_network (a few
#                              minutes): the roads' bytes and their time at
#                              25 ms each way with 2 Mbit/s and 512 kbit/s
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
if [ "${1:-}" = --bandwidth ]; then
  cmake --build build -j"$(nproc)" --target ac_bench_network
  export AC_TEST_SERVER_DIR=$PWD/build/bench-server
  bash tests/fixtures/firebird-server.sh start "$AC_TEST_SERVER_DIR"
  trap 'bash tests/fixtures/firebird-server.sh stop "$AC_TEST_SERVER_DIR"' EXIT
  QT_QPA_PLATFORM=offscreen build/ac_bench_network --bandwidth
  exit
fi
cmake --build build -j"$(nproc)" --target ac_bench ac_bench_network ac_bench_limits ac_bench_memory AggiornaComuni
# A server of the benchmarks' own, so a test run can't stop it under them.
export AC_TEST_SERVER_DIR=$PWD/build/bench-server
bash tests/fixtures/firebird-server.sh start "$AC_TEST_SERVER_DIR"
trap 'bash tests/fixtures/firebird-server.sh stop "$AC_TEST_SERVER_DIR"' EXIT
export QT_QPA_PLATFORM=offscreen
build/ac_bench
build/ac_bench_network   # about half an hour: the row-by-row ways at 25 ms each way take seven minutes each
build/ac_bench_limits
build/ac_bench_memory   # a million old rows: a few minutes
# The same limits on Firebird 4 (Debian 13's, in a chroot of its own).
firebird4=$(mktemp -d /tmp/ac-bench-firebird4-XXXXXX)
trap 'bash tests/fixtures/firebird-server.sh stop "$AC_TEST_SERVER_DIR"; bash tools/firebird4-server.sh stop "$firebird4"; rm -rf "$firebird4"' EXIT
bash tools/firebird4-server.sh start "$firebird4"
AC_TEST_SERVER_DIR=$firebird4 build/ac_bench_limits
QT_QPA_PLATFORM= bash tools/with-x-server.sh bash -c '
  for i in 1 2 3 4 5; do
    start=$(date +%s%N)
    build/AggiornaComuni & pid=$!
    xdotool search --sync --onlyvisible --name "^Aggiornamento Comuni$" >/dev/null
    echo $(( ($(date +%s%N) - start) / 1000000 ))
    kill $pid; wait $pid 2>/dev/null || true
  done' | sort -n | sed -n 3p | xargs printf "program: started until its window is visible (Xvfb, median of 5): %s ms\n"
