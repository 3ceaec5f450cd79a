#!/usr/bin/env bash
# Times the Windows program's start under Wine until its window is on an X
# screen (Xvfb), beside the Linux program's figure from bench/run.sh: the
# median of 5 starts, with the prefix booted and its wineserver kept running,
# as on a machine where Wine is in use; and the first start after the boot.
# Cross-builds build-win64/AggiornaComuni.exe (and the 32-bit one where Wine
# runs 32-bit programs) first. Prints the figures and the programs' sizes.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
windows/build-program.sh 64 >/dev/null
programs=(build-win64/AggiornaComuni.exe)
if [ -x build-win32/AggiornaComuni.exe ] || windows/build-program.sh 32 >/dev/null; then
  programs+=(build-win32/AggiornaComuni.exe)
fi

WINEPREFIX=$(mktemp -d -t ac-wine-bench.XXXXXX)
export WINEPREFIX WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
trap 'wineserver -k 2>/dev/null || true; rm -rf "$WINEPREFIX"' EXIT
folder=$(mktemp -d -p "$WINEPREFIX" program.XXXXXX)

bash tools/with-x-server.sh bash -c '
  set -euo pipefail
  folder=$1; shift
  wine wineboot --init >/dev/null 2>&1
  wineserver -w
  wineserver -p  # kept running between the starts
  # Milliseconds from the start of program $1 until its window is visible.
  start_once() {
    local start pid
    start=$(date +%s%N)
    (cd "$folder" && exec wine "$1") >/dev/null 2>&1 & pid=$!
    if ! timeout 60 xdotool search --sync --onlyvisible --name "^Aggiornamento Comuni$" >/dev/null; then
      kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null || true
      return 1
    fi
    echo $(( ($(date +%s%N) - start) / 1000000 ))
    kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null || true
    # Until Wine has let go of the window, a search would find it.
    while xdotool search --onlyvisible --name "^Aggiornamento Comuni$" >/dev/null 2>&1; do sleep 0.1; done
  }
  for program in "$@"; do
    cp "$program" "$folder/AggiornaComuni.exe"
    bits=$(basename "$(dirname "$program")")
    if ! first=$(start_once "$folder/AggiornaComuni.exe"); then echo "$bits: does not start under this Wine"; continue; fi
    median=$(for i in 1 2 3 4 5; do start_once "$folder/AggiornaComuni.exe"; done | sort -n | sed -n 3p)
    echo "$bits: started until its window is visible under Wine (Xvfb): first start $first ms, median of 5 $median ms; AggiornaComuni.exe $(stat -c %s "$program") bytes"
  done
' bench "$folder" "${programs[@]}"
