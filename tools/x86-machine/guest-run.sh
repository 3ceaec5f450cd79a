#!/usr/bin/env bash
# Runs inside the emulated PC (started by its init from the run disk, as
# run.sh): puts the project where it was on the machine that made the run
# disk, so the paths built into its test programs hold, then runs there, with
# the project's own scripts and on what that machine built:
#   - windows/test-under-wine.sh --bits 32 --64bit-tool-bits --prebuilt: the
#     32-bit core tests and client probe in a 32-bit prefix, then the Windows
#     end-to-end tests on the 32-bit AggiornaComuni.exe, through the 32-bit
#     client forwarder, against a Firebird 3 server of the guest's own, and
#     those whose results depend on the bits of Wine's tools on the 64-bit
#     one, with 32-bit Wine beside 64-bit as here;
#   - where asked, the picture of the 32-bit program's window.
# Every step's output goes to the console; a step that fails fails the run.
# Usage: run.sh RUN_DISK RESULTS   (RUN_DISK/settings, RUN_DISK/project)
set -uo pipefail
run_disk=$1 results=$2
# shellcheck source=/dev/null
source "$run_disk/settings"   # AC_PROJECT_PATH, AC_SCREENSHOT

# /tmp in memory: the Wine prefixes are made there, and under emulation
# writing them through the emulated disk is slower. A 64-bit prefix with its
# 32-bit half and a 32-bit one hold nearly 2 GB of DLLs.
mount -t tmpfs -o size=6g,mode=1777 tmpfs /tmp
mkdir -p "$AC_PROJECT_PATH"
mount --bind "$run_disk/project" "$AC_PROJECT_PATH"
cd "$AC_PROJECT_PATH" || exit 70

# Under emulation everything runs several times slower than on a machine of
# its own: every bound on a wait of the tests is stretched this much (see
# windows/e2e/common.sh). Only a failing wait takes longer for it.
export AC_WAIT_FACTOR=6

echo "x86 machine: $(uname -srm), $(nproc) processors, $(free -m | awk '/^Mem:/ { print $2 }') MB"
status=0
# Each line with the minutes and seconds since the run began: where a run
# spends its time, or where it stopped, shows in the console log.
stamp() {
  local line
  while IFS= read -r line; do printf '[%02d:%02d] %s\n' $((SECONDS / 60)) $((SECONDS % 60)) "$line"; done
}
# step NAME COMMAND...: runs it with its output on the console and in
# RESULTS/NAME.log, and says how long it took.
step() {
  local name=$1 started=$SECONDS step_status=0
  shift
  echo "x86 machine: $name"
  "$@" 2>&1 | stamp | tee "$results/$name.log" || step_status=$?
  echo "x86 machine: $name: status $step_status, $((SECONDS - started)) s"
  [ "$step_status" -eq 0 ] || status=1
}

step wine-32bit windows/test-under-wine.sh --bits 32 --64bit-tool-bits --prebuilt

if [ "${AC_SCREENSHOT:-0}" = 1 ]; then
  step screenshot tools/with-x-server.sh \
    windows/screenshot.sh build-win32/AggiornaComuni.exe build-win64/window-text.exe "$results/window-windows-32.png"
fi
exit "$status"
