#!/usr/bin/env bash
# The Windows leg: cross-builds the core (platform/, config/, data/) and its
# tests for 64-bit Windows with MinGW-w64 into build-windows/, then runs the
# test programs under Wine in a private prefix made for this run and removed
# after it, so the tests that write to C:\ and HKEY_LOCAL_MACHINE change
# nothing else. Needs no display.
#
# The tests run twice: all of them with Wine playing Windows 10, then those
# that depend on the system version again with Wine playing Windows XP
# (version 5). Then the client probe (windows/wine-client-forwarder) drives a
# loopback Firebird server through gds32.dll, served under Wine by the Linux
# client library. Where 32-bit Wine is installed (tools/setup.sh installs it
# where the kernel runs 32-bit programs), the core's tests and the probe run
# again as 32-bit programs, cross-built into build-windows-32/, in a 32-bit
# prefix of their own. Prints GoogleTest's summary of each run.
#
# Then the program itself: AggiornaComuni.exe, cross-built for 64-bit Windows
# (and for 32-bit where 32-bit Wine is installed), is used as a person would
# under Xvfb by the end-to-end tests in windows/e2e/, in a prefix of their
# own, with the loopback server reached through the client forwarder. Exits
# non-zero when any test fails.
#
# Some of those tests use Wine's own tools (cmd, reg, taskkill, wmic) on the
# program, and their results depend on the tools' bits: where 32-bit Wine is
# installed, Debian's `wine` starts the tools as 32-bit programs, even in a
# 64-bit prefix; elsewhere as 64-bit ones. Where 32-bit Wine is installed, the
# 64-bit program runs those tests again with the tools started as 64-bit
# programs, as on a machine without it (run.sh --wine64-tools); so each kind
# of machine runs them both ways, with the emulated PC of
# tools/test-x86-machine.sh, which has 32-bit Wine, running them with 32-bit
# tools (--64bit-tool-bits) where this machine has none.
#
# Usage: test-under-wine.sh [--bits 64|32] [--64bit-tool-bits] [--build-only | --prebuilt]
#   --bits B      only the programs of B bits (default: 64, and 32 where
#                 32-bit Wine is installed); running the 32-bit ones needs it
#   --64bit-tool-bits  with --bits 32: also the 64-bit program, with only its
#                 tests whose results depend on the bits of Wine's tools
#                 (built by --build-only, run by --prebuilt like the rest)
#   --build-only  builds everything the tests run, and runs nothing
#   --prebuilt    builds nothing: runs what an earlier --build-only left in
#                 build-windows*/ and build-win*/ (on a machine with Wine and
#                 the tests' tools but no compilers: the emulated PC of
#                 tools/test-x86-machine.sh)
# The 32-bit client forwarder needs winegcc -m32 (libwine-dev:i386); where
# this machine can't have it, AC_WINE_TOOLS_ROOT names a Debian root that has
# (see windows/wine-client-forwarder/build.sh).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

bits_asked=
tool_bits_64=0
build=1 run=1
while [ $# -gt 0 ]; do
  case $1 in
    --bits) bits_asked=${2:-}; shift 2 ;;
    --64bit-tool-bits) tool_bits_64=1; shift ;;
    --build-only) run=0; shift ;;
    --prebuilt) build=0; shift ;;
    *) echo "usage: $0 [--bits 64|32] [--64bit-tool-bits] [--build-only | --prebuilt]" >&2; exit 2 ;;
  esac
done
case $bits_asked in 64 | 32 | '') ;; *) echo "windows leg: --bits 64 or 32, not $bits_asked" >&2; exit 2 ;; esac
[ "$tool_bits_64" -eq 0 ] || [ "$bits_asked" = 32 ] || { echo "windows leg: --64bit-tool-bits goes with --bits 32" >&2; exit 2; }
# The end-to-end tests whose results depend on the bits of Wine's tools:
# taskkill and wmic acting on the program (close-during-refresh), reg
# writing the registry view the program reads (automatic-run), cmd starting
# the program and its batch files (unattended).
tool_bits_tests=automatic-run,close-during-refresh,unattended
[ "$build" -eq 1 ] || [ "$run" -eq 1 ] || { echo "windows leg: --build-only and --prebuilt leave nothing to do" >&2; exit 2; }

tools=()
[ "$build" -eq 1 ] && tools+=(cmake x86_64-w64-mingw32-g++-posix)
[ "$run" -eq 1 ] && tools+=(wine wineserver winepath isql-fb Xvfb xdpyinfo xauth mcookie xdotool import compare wrestool icotool x86_64-w64-mingw32-objdump)
for tool in "${tools[@]}"; do
  command -v "$tool" >/dev/null || { echo "windows leg: $tool is missing; run tools/setup.sh" >&2; exit 1; }
done

# 32-bit Wine: Debian's wine32, whose loader also starts 64-bit programs.
has_32bit_wine() { [ -x /usr/lib/wine/wine ] && /usr/lib/wine/wine --version >/dev/null 2>&1; }
case $bits_asked in
  64) bits=(64) ;;
  32)
    bits=(32)
    if [ "$run" -eq 1 ] && ! has_32bit_wine; then
      echo "windows leg: no 32-bit Wine here to run the 32-bit programs" >&2
      exit 1
    fi
    ;;
  '')
    bits=(64)
    if has_32bit_wine && command -v i686-w64-mingw32-g++-posix >/dev/null; then
      bits+=(32)
    fi
    ;;
esac
with_32bit=0
[[ " ${bits[*]} " == *" 32 "* ]] && with_32bit=1
with_64bit=0
[[ " ${bits[*]} " == *" 64 "* ]] && with_64bit=1

if [ "$build" -eq 1 ]; then
  if [ "$with_64bit" -eq 1 ]; then
    cmake --preset windows-cross >/dev/null
    cmake --build build-windows -j"$(nproc)"
  fi
  # The 64-bit program: all its tests, or its tool-bits tests alone.
  if [ "$with_64bit" -eq 1 ] || [ "$tool_bits_64" -eq 1 ]; then
    # Every machine here builds the 64-bit forwarder: AC_WINE_TOOLS_ROOT is
    # for the 32-bit one.
    AC_WINE_TOOLS_ROOT= windows/wine-client-forwarder/build.sh build-windows/client-forwarder
    echo "windows leg: building the 64-bit program"
    windows/build-program.sh 64 >/dev/null
  fi
  if [ "$with_32bit" -eq 1 ]; then
    cmake --preset windows-cross-32 >/dev/null
    cmake --build build-windows-32 -j"$(nproc)"
    windows/wine-client-forwarder/build.sh --32 build-windows-32/client-forwarder
    echo "windows leg: building the 32-bit program"
    windows/build-program.sh 32 >/dev/null
  fi
  # The tests read the windows with this small reader, built like the
  # program; its 64-bit build reads the 32-bit program's windows as well.
  mkdir -p build-win64
  x86_64-w64-mingw32-g++-posix -std=c++17 -O1 -static -municode -o build-win64/window-text.exe windows/e2e/window-text.cpp
fi
[ "$run" -eq 1 ] || exit 0
if [ "$build" -eq 0 ]; then
  for bit in "${bits[@]}"; do
    suffix=; [ "$bit" = 32 ] && suffix=-32
    for built in "build-windows$suffix/tests/platform_tests.exe" "build-windows$suffix/client-forwarder/probe/client-probe.exe" \
                 "build-win$bit/AggiornaComuni.exe" build-win64/window-text.exe; do
      [ -e "$built" ] || { echo "windows leg: $built is missing; build it with --build-only" >&2; exit 1; }
    done
  done
  if [ "$tool_bits_64" -eq 1 ]; then
    for built in build-win64/AggiornaComuni.exe build-windows/client-forwarder/builtin; do
      [ -e "$built" ] || { echo "windows leg: $built is missing; build it with --build-only" >&2; exit 1; }
    done
  fi
fi

export WINEDEBUG=-all DISPLAY=
# No Mono or Gecko installer: the tests need neither, and nothing may be fetched.
export WINEDLLOVERRIDES="mscoree,mshtml="
log_dir=$(mktemp -d -t ac-wine-logs.XXXXXX)
prefixes=()
server_dir=$log_dir/server
cleanup() {
  local prefix
  for prefix in "${prefixes[@]}"; do
    WINEPREFIX=$prefix wineserver -k 2>/dev/null || true
    rm -rf "$prefix"
  done
  # Stops the server this run started, by the process id it recorded.
  tests/fixtures/firebird-server.sh stop "$server_dir" 2>/dev/null || true
  rm -rf "$log_dir"
}
trap cleanup EXIT

source windows/e2e/prefix.sh
# use_prefix win64|win32: boots a private prefix of that kind and makes it current.
use_prefix() {
  WINEARCH=$1
  WINEPREFIX=$(mktemp -d -t ac-wine-prefix.XXXXXX)
  export WINEARCH WINEPREFIX
  prefixes+=("$WINEPREFIX")
  echo "windows leg: booting a $WINEARCH Wine prefix"
  local started=$SECONDS
  init_prefix || { echo "windows leg: wineboot failed" >&2; exit 1; }
  echo "windows leg: the prefix booted ($((SECONDS - started)) s)"
}

# Only this prefix may be changed by the tests.
export AC_DISPOSABLE_SYSTEM=1
passed=0 failed=0 skipped=0

windows_version() {
  wine reg add 'HKCU\Software\Wine' /v Version /d "$1" /f >/dev/null 2>&1
}

# run_tests LABEL PROGRAM [GTEST ARGUMENTS...], from $build_dir
run_tests() {
  local label=$1 program=$2
  shift 2
  local log="$log_dir/$label.log" status=0
  wine "$build_dir/tests/$program.exe" --gtest_color=no "$@" >"$log.crlf" 2>&1 || status=$?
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

# run_core_tests SUFFIX XP-VERSION: the core's tests as Windows 10, then as XP.
run_core_tests() {
  local suffix=$1 program
  windows_version win10
  export AC_EXPECT_OS_MAJOR=10
  for program in platform_tests config_tests data_tests db_client_tests; do
    run_tests "$program (Windows 10$suffix)" "$program"
  done

  windows_version "$2"
  export AC_EXPECT_OS_MAJOR=5
  run_tests "platform_tests (Windows XP$suffix)" platform_tests --gtest_filter='WindowsPlatformTest.OsMajorVersion*'
  run_tests "config_tests (Windows XP$suffix)" config_tests --gtest_filter='Rows/WindowsConfigDiscoveryTest.*'
}

# run_client_probe LABEL: client-probe.exe from $build_dir/client-forwarder
# against a fresh database (dialect 1, table COMUNI) on the loopback server.
run_client_probe() {
  local label=$1 forwarder=$build_dir/client-forwarder status=0
  local database
  database="$(cat "$server_dir/endpoint"):$server_dir/probe-${WINEARCH}.fdb"
  isql-fb -q <<SQL
SET SQL DIALECT 1;
CREATE DATABASE '$database' USER 'SYSDBA' PASSWORD '$(cat "$server_dir/password")';
CREATE TABLE COMUNI (CODICE VARCHAR(4) NOT NULL PRIMARY KEY, PROVINCIA VARCHAR(2),
  COMUNE VARCHAR(35), CAP VARCHAR(5), PREFISSO VARCHAR(6));
COMMIT;
SQL
  local log="$log_dir/$label.log"
  WINEDLLPATH="$forwarder/builtin" wine "$forwarder/probe/client-probe.exe" \
    "$database" "$(cat "$server_dir/password")" >"$log.crlf" 2>&1 || status=$?
  tr -d '\r' <"$log.crlf" >"$log"
  if [ "$status" -eq 0 ]; then
    passed=$((passed + 1))
    echo "$label: $(grep -c '^ok:' "$log") checks passed"
  else
    failed=$((failed + 1))
    echo "$label: exit status $status; its output:" >&2
    cat "$log" >&2
  fi
}

tests/fixtures/firebird-server.sh start "$server_dir"

if [ "$with_64bit" -eq 1 ]; then
  build_dir=build-windows
  use_prefix win64
  run_core_tests "" winxp64
  run_client_probe "client probe (64-bit)"
fi

if [ "$with_32bit" -eq 1 ]; then
  build_dir=build-windows-32
  use_prefix win32
  run_core_tests ", 32-bit" winxp
  run_client_probe "client probe (32-bit)"
else
  echo "windows leg: no 32-bit Wine here; the 32-bit programs are not run"
fi

echo "Wine: $passed passed, $failed failed, $skipped skipped"

programs=()
[ "$with_64bit" -eq 1 ] && programs+=(build-win64/AggiornaComuni.exe)
if [ "$with_32bit" -eq 1 ]; then
  programs+=(build-win32/AggiornaComuni.exe)
else
  echo "windows leg: no 32-bit Wine here; the 32-bit program is not run"
fi
# Wine's tools (see the top): the 64-bit program's tool-bits tests both ways.
if [ "$with_64bit" -eq 1 ]; then
  if has_32bit_wine; then
    programs+=(--tests "$tool_bits_tests" --wine64-tools build-win64/AggiornaComuni.exe)
    echo "windows leg: Wine's tools start as 32-bit programs here; the 64-bit program's $tool_bits_tests run again with them started as 64-bit ones"
  else
    echo "windows leg: no 32-bit Wine here: Wine's tools start as 64-bit programs (the emulated PC, tools/test-x86-machine.sh, runs the 64-bit program's $tool_bits_tests with 32-bit ones)"
  fi
fi
if [ "$tool_bits_64" -eq 1 ]; then
  programs+=(--tests "$tool_bits_tests" build-win64/AggiornaComuni.exe)
  echo "windows leg: the 64-bit program's $tool_bits_tests, with Wine's tools started as $(has_32bit_wine && echo 32 || echo 64)-bit programs"
fi
# The refresh through the client forwarder, against this run's loopback server.
export AC_TEST_SERVER_DIR=$server_dir
export AC_CLIENT_FORWARDER_64=$PWD/build-windows/client-forwarder AC_CLIENT_FORWARDER_32=$PWD/build-windows-32/client-forwarder
e2e_status=0
bash tools/with-x-server.sh windows/e2e/run.sh build-win64/window-text.exe "${programs[@]}" || e2e_status=$?

[ "$failed" -eq 0 ] && [ "$e2e_status" -eq 0 ]
