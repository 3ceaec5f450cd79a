#!/usr/bin/env bash
# Runs the Windows end-to-end tests for each AggiornaComuni.exe given, under
# Wine, in a private prefix made for this run and removed after it. Needs an X
# server: run it under xvfb-run. Prints one line per passed test and exits
# non-zero when any fails.
# Usage: run.sh WINDOW_TEXT_EXE PROGRAM_EXE...
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
[ $# -ge 2 ] || { echo "usage: $0 WINDOW_TEXT_EXE PROGRAM_EXE..." >&2; exit 2; }
[ -n "${DISPLAY:-}" ] || { echo "windows e2e: no X display; run under xvfb-run" >&2; exit 2; }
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
boot_prefix

failed=0
for program in "$@"; do
  PROGRAM=$(realpath "$program")
  export PROGRAM
  label=$(basename "$(dirname "$PROGRAM")")
  for test in window automatic-run file-dialog missing-client; do
    [ -x "$here/$test.sh" ] || continue
    if output=$("$here/$test.sh" 2>&1); then
      echo "$label: $output"
    else
      echo "$label: $test FAILED" >&2
      printf '%s\n' "$output" >&2
      failed=$((failed + 1))
    fi
  done
done
[ "$failed" -eq 0 ]
