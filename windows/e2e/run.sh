#!/usr/bin/env bash
# Runs the Windows end-to-end tests for each AggiornaComuni.exe given, under
# Wine, in a private prefix made for this run and removed after it. Needs an X
# server: run it inside tools/with-x-server.sh. Prints one line per passed test and exits
# non-zero when any fails.
# Usage: run.sh WINDOW_TEXT_EXE [OPTION]... PROGRAM_EXE [[OPTION]... PROGRAM_EXE]...
# Each option holds for the programs that follow it:
#   --tests NAMES   only these tests (comma-separated names of the scripts
#                   here, without .sh); the default is every test
#   --wine64-tools  `wine` starts Wine's own tools (cmd, reg, taskkill, wmic,
#                   winepath) as 64-bit programs, as Debian's wine does where
#                   no 32-bit Wine is installed; where it is, they start as
#                   32-bit programs, even in this 64-bit prefix
# The refreshes through a real client library (database.sh,
# close-during-refresh.sh, code-page.sh, unattended.sh, installation-search.sh) run where
# AC_TEST_SERVER_DIR names a running tests/fixtures/firebird-server.sh and
# AC_CLIENT_FORWARDER_64 (AC_CLIENT_FORWARDER_32 for a 32-bit program) the
# client forwarder built by windows/wine-client-forwarder/build.sh.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
usage() { echo "usage: $0 WINDOW_TEXT_EXE [--tests NAMES] [--wine64-tools] PROGRAM_EXE..." >&2; exit 2; }
[ $# -ge 2 ] || usage
[ -n "${DISPLAY:-}" ] || { echo "windows e2e: no X display; run inside tools/with-x-server.sh" >&2; exit 2; }
WINDOW_TEXT=$(realpath "$1")
shift
export WINDOW_TEXT

WINEPREFIX=$(mktemp -d -t ac-wine-e2e-prefix.XXXXXX)
export WINEPREFIX WINEARCH=win64 WINEDEBUG=-all
# No Mono or Gecko installer: nothing may be fetched.
export WINEDLLOVERRIDES="mscoree,mshtml="
wine64_tools=
cleanup() {
  wineserver -k 2>/dev/null || true
  rm -rf "$WINEPREFIX"
  [ -z "$wine64_tools" ] || rm -rf "$wine64_tools"
}
trap cleanup EXIT

source "$here/prefix.sh"
started=$SECONDS
boot_prefix || { echo "windows e2e: wineboot failed" >&2; exit 1; }
echo "windows e2e: the prefix booted ($((SECONDS - started)) s)"

all_tests=(window automatic-run file-dialog missing-client database close-during-refresh code-page unattended
           installation-search)
# Those that refresh real databases, through the client forwarder.
server_tests=" database close-during-refresh code-page unattended installation-search "
# A folder of `wine` and `wine-stable` (which winepath calls) that start
# Wine's 64-bit loader, as Debian's wine does without 32-bit Wine.
make_wine64_tools() {
  [ -x /usr/lib/wine/wine64 ] || { echo "windows e2e: no 64-bit Wine loader /usr/lib/wine/wine64" >&2; exit 1; }
  wine64_tools=$(mktemp -d -t ac-wine64-tools.XXXXXX)
  local name
  for name in wine wine-stable; do
    printf '#!/bin/sh\nexport WINELOADER=/usr/lib/wine/wine64\nexec /usr/lib/wine/wine64 "$@"\n' >"$wine64_tools/$name"
    chmod +x "$wine64_tools/$name"
  done
}

chosen=("${all_tests[@]}")
tools_path=$PATH tools_label=
failed=0
while [ $# -gt 0 ]; do
  case $1 in
    --tests)
      [ $# -ge 3 ] || usage
      IFS=, read -r -a chosen <<<"$2"
      for test in "${chosen[@]}"; do
        [[ " ${all_tests[*]} " == *" $test "* ]] || { echo "windows e2e: no test \"$test\"" >&2; exit 2; }
      done
      shift 2
      continue ;;
    --wine64-tools)
      [ -n "$wine64_tools" ] || make_wine64_tools
      tools_path=$wine64_tools:$PATH tools_label=" (64-bit Wine tools)"
      shift
      continue ;;
    -*) usage ;;
  esac
  PROGRAM=$(realpath "$1")
  shift
  export PROGRAM
  label=$(basename "$(dirname "$PROGRAM")")$tools_label
  if x86_64-w64-mingw32-objdump -f "$PROGRAM" | grep -q 'pei-i386'; then
    AC_CLIENT_FORWARDER=${AC_CLIENT_FORWARDER_32:-}
  else
    AC_CLIENT_FORWARDER=${AC_CLIENT_FORWARDER_64:-}
  fi
  export AC_CLIENT_FORWARDER
  tests=() unserved=()
  for test in "${chosen[@]}"; do
    if [[ $server_tests == *" $test "* ]] && { [ -z "${AC_TEST_SERVER_DIR:-}" ] || [ ! -d "$AC_CLIENT_FORWARDER/builtin" ]; }; then
      unserved+=("$test")
    else
      tests+=("$test")
    fi
  done
  [ ${#unserved[@]} -eq 0 ] ||
    echo "$label: ${unserved[*]}: not run (no loopback server or no client forwarder for this program)"
  for test in "${tests[@]}"; do
    started=$SECONDS
    if output=$(PATH=$tools_path "$here/$test.sh" 2>&1); then
      echo "$label: $output ($((SECONDS - started)) s)"
    else
      echo "$label: $test FAILED ($((SECONDS - started)) s)" >&2
      printf '%s\n' "$output" >&2
      failed=$((failed + 1))
    fi
  done
done
[ "$failed" -eq 0 ]
