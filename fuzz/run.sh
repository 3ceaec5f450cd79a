#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in their own build folder and runs
# each for a bounded time, printing how many inputs it executed.
# Exits non-zero when a target crashes or breaks one of its checks; the input
# that did it is left in the build folder's artifacts/.
#
#   fuzz/run.sh                 # 20 seconds per target
#   FUZZ_SECONDS=300 fuzz/run.sh
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build=${FUZZ_BUILD_DIR:-$here/../build-fuzz}
seconds=${FUZZ_SECONDS:-20}
targets=(fuzz_settings fuzz_database_name fuzz_municipality_list)

# clang and its fuzzer runtime come from tools/setup.sh; the main build needs neither.
cmake -S "$here" -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j2

status=0
for target in "${targets[@]}"; do
  corpus="$build/corpus/$target"
  artifacts="$build/artifacts"
  mkdir -p "$corpus" "$artifacts"
  seeds=()
  [ -d "$here/seeds/$target" ] && seeds=("$here/seeds/$target")
  log="$build/$target.log"
  set +e
  "$build/$target" -max_total_time="$seconds" -max_len=16384 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$artifacts/$target-" "$corpus" "${seeds[@]}" >"$log" 2>&1
  rc=$?
  set -e
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  if [ $rc -eq 0 ]; then
    echo "$target: ${runs:-?} executions, no failure"
  else
    echo "$target: FAILED (exit $rc) after ${runs:-?} executions; see $log"
    tail -40 "$log"
    status=1
  fi
done
exit $status
