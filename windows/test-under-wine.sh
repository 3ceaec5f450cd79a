#!/usr/bin/env bash
# The Windows leg: cross-builds the core (platform/, config/, data/) and its
# tests for 64-bit Windows with MinGW-w64 into build-windows/, then runs the
# test programs under Wine in a private prefix made for this run and removed
# after it, so the tests that write to C:\ and HKEY_LOCAL_MACHINE change
# nothing else. Needs no display.
#
# The tests run twice: all of them with Wine playing Windows 10, then those
# that depend on the system version again with Wine playing Windows XP
# (version 5). Prints GoogleTest's summary of each run.
#
# Then the program itself: AggiornaComuni.exe, cross-built for 64-bit Windows
# (and for 32-bit where Wine can run it), is used as a person would under Xvfb
# by the end-to-end tests in windows/e2e/, in a prefix of their own. Exits
# non-zero when any test fails.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

for tool in cmake x86_64-w64-mingw32-g++-posix wine wineserver winepath xvfb-run xdotool import; do
  command -v "$tool" >/dev/null || { echo "windows leg: $tool is missing; run tools/setup.sh" >&2; exit 1; }
done

cmake --preset windows-cross >/dev/null
cmake --build build-windows -j"$(nproc)"

WINEPREFIX=$(mktemp -d -t ac-wine-prefix.XXXXXX)
export WINEPREFIX
export WINEARCH=win64 WINEDEBUG=-all DISPLAY=
# No Mono or Gecko installer: the tests need neither, and nothing may be fetched.
export WINEDLLOVERRIDES="mscoree,mshtml="
log_dir=$(mktemp -d -t ac-wine-logs.XXXXXX)
cleanup() {
  wineserver -k 2>/dev/null || true
  rm -rf "$WINEPREFIX" "$log_dir"
}
trap cleanup EXIT

echo "windows leg: booting a Wine prefix"
if ! wine wineboot --init >"$log_dir/wineboot.log" 2>&1; then
  cat "$log_dir/wineboot.log" >&2
  echo "windows leg: wineboot failed" >&2
  exit 1
fi
wineserver -w

# Only this prefix may be changed by the tests.
export AC_DISPOSABLE_SYSTEM=1
passed=0 failed=0 skipped=0

windows_version() {
  wine reg add 'HKCU\Software\Wine' /v Version /d "$1" /f >/dev/null 2>&1
}

# run_tests LABEL PROGRAM [GTEST ARGUMENTS...]
run_tests() {
  local label=$1 program=$2
  shift 2
  local log="$log_dir/$label.log" status=0
  wine "build-windows/tests/$program.exe" --gtest_color=no "$@" >"$log.crlf" 2>&1 || status=$?
  tr -d '\r' <"$log.crlf" >"$log"
  # GoogleTest's closing lines, and the failures' own lines when there are any.
  grep -E '^\[==========\] .* ran\.|^\[  (PASSED|SKIPPED|FAILED)  ?\]' "$log" | sed "s/^/$label: /" || true
  local count
  count=$(sed -nE 's/^\[  PASSED  \] ([0-9]+) tests?\./\1/p' "$log"); passed=$((passed + ${count:-0}))
  count=$(sed -nE 's/^\[  SKIPPED \] ([0-9]+) tests?, listed below:/\1/p' "$log"); skipped=$((skipped + ${count:-0}))
  count=$(sed -nE 's/^\[  FAILED  \] ([0-9]+) tests?, listed below:/\1/p' "$log"); failed=$((failed + ${count:-0}))
  if [ "$status" -ne 0 ]; then
    echo "$label: exit status $status; its output:" >&2
    cat "$log" >&2
    # A program that died before its summary still counts as a failure.
    grep -qE '^\[  FAILED  \] [0-9]+ tests?, listed below:' "$log" || failed=$((failed + 1))
  fi
}

windows_version win10
export AC_EXPECT_OS_MAJOR=10
for program in platform_tests config_tests data_tests; do
  run_tests "$program (Windows 10)" "$program"
done

windows_version winxp64
export AC_EXPECT_OS_MAJOR=5
run_tests "platform_tests (Windows XP)" platform_tests --gtest_filter='WindowsPlatformTest.OsMajorVersion*'
run_tests "config_tests (Windows XP)" config_tests --gtest_filter='Rows/WindowsConfigDiscoveryTest.*'

echo "Wine: $passed passed, $failed failed, $skipped skipped"

echo "windows leg: building the program"
windows/build-program.sh 64 >/dev/null
# The tests read the windows with this small reader, built like the program.
x86_64-w64-mingw32-g++-posix -std=c++17 -O1 -static -municode -o build-win64/window-text.exe windows/e2e/window-text.cpp
programs=(build-win64/AggiornaComuni.exe)
# The 32-bit program needs Wine's 32-bit part: a 32-bit reader that starts
# and asks for its arguments shows it is there.
mkdir -p build-win32
i686-w64-mingw32-g++-posix -std=c++17 -O1 -static -municode -o build-win32/window-text.exe windows/e2e/window-text.cpp
wine32_status=0
wine build-win32/window-text.exe >/dev/null 2>&1 || wine32_status=$?
if [ "$wine32_status" -eq 2 ]; then
  windows/build-program.sh 32 >/dev/null
  programs+=(build-win32/AggiornaComuni.exe)
else
  echo "windows leg: the 32-bit program is not tested: this Wine runs no 32-bit programs"
fi
e2e_status=0
xvfb-run -a -s "-screen 0 1024x768x24" windows/e2e/run.sh build-win64/window-text.exe "${programs[@]}" || e2e_status=$?

[ "$failed" -eq 0 ] && [ "$e2e_status" -eq 0 ]
