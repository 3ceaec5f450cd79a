#!/usr/bin/env bash
# Runs the Windows end-to-end tests for each AggiornaComuni.exe given, under
# Wine, in a private prefix made for this run and removed after it. Needs an X
# server: run it inside tools/with-x-server.sh. Prints one line per passed test and exits
# non-zero when any fails.
# Usage: run.sh WINDOW_TEXT_EXE PROGRAM_EXE...
# The refreshes through a real client library (database.sh,
# close-during-refresh.sh, code-page.sh, unattended.sh, installation-search.sh) run where
# AC_TEST_SERVER_DIR names a running tests/fixtures/firebird-server.sh and
# AC_CLIENT_FORWARDER_64 (AC_CLIENT_FORWARDER_32 for a 32-bit program) the
# client forwarder built by windows/wine-client-forwarder/build.sh.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
[ $# -ge 2 ] || { echo "usage: $0 WINDOW_TEXT_EXE PROGRAM_EXE..." >&2; exit 2; }
[ -n "${DISPLAY:-}" ] || { echo "windows e2e: no X display; run inside tools/with-x-server.sh" >&2; exit 2; }
WINDOW_TEXT=$(realpath "$1")
shift
export WINDOW_TEXT

WINEPREFIX=$(mktemp -d -t ac-wine-e2e-prefix.XXXXXX)
export WINEPREFIX WINEARCH=win64 WINEDEBUG=-all
# No Mono or Gecko installer: nothing may be fetched.
export WINEDLLOVERRIDES="mscoree,mshtml="
cleanup() {
  wineserver -k 2>/dev/null || true
  rm -rf "$WINEPREFIX"
}
trap cleanup EXIT

source "$here/prefix.sh"
started=$SECONDS
boot_prefix || { echo "windows e2e: wineboot failed" >&2; exit 1; }
echo "windows e2e: the prefix booted ($((SECONDS - started)) s)"

failed=0
for program in "$@"; do
  PROGRAM=$(realpath "$program")
  export PROGRAM
  label=$(basename "$(dirname "$PROGRAM")")
  if x86_64-w64-mingw32-objdump -f "$PROGRAM" | grep -q 'pei-i386'; then
    AC_CLIENT_FORWARDER=${AC_CLIENT_FORWARDER_32:-}
  else
    AC_CLIENT_FORWARDER=${AC_CLIENT_FORWARDER_64:-}
  fi
  export AC_CLIENT_FORWARDER
  tests=(window automatic-run file-dialog missing-client)
  if [ -n "${AC_TEST_SERVER_DIR:-}" ] && [ -d "$AC_CLIENT_FORWARDER/builtin" ]; then
    tests+=(database close-during-refresh code-page unattended installation-search)
  else
    echo "$label: database, close-during-refresh, code-page, unattended: not run (no loopback server or no client forwarder for this program)"
  fi
  for test in "${tests[@]}"; do
    started=$SECONDS
    if output=$("$here/$test.sh" 2>&1); then
      echo "$label: $output ($((SECONDS - started)) s)"
    else
      echo "$label: $test FAILED ($((SECONDS - started)) s)" >&2
      printf '%s\n' "$output" >&2
      failed=$((failed + 1))
    fi
  done
done
[ "$failed" -eq 0 ]
