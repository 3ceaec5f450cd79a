#!/usr/bin/env bash
# Takes the picture of the Windows program's window for the documentation:
# AggiornaComuni.exe installed in C:\Zorv\Orvanto\ of a private Wine prefix,
# started from there with no settings to find, under Xvfb.
# Usage: screenshot.sh PROGRAM_EXE WINDOW_TEXT_EXE OUTPUT_PNG   (inside tools/with-x-server.sh)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
[ $# -eq 3 ] || { echo "usage: $0 PROGRAM_EXE WINDOW_TEXT_EXE OUTPUT_PNG" >&2; exit 2; }
PROGRAM=$(realpath "$1")
WINDOW_TEXT=$(realpath "$2")
output=$(realpath "$3")
WINEPREFIX=$(mktemp -d -t ac-wine-shot.XXXXXX)
export WINEPREFIX WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
source "$here/e2e/common.sh"
trap 'end_test; wineserver -k 2>/dev/null || true; rm -rf "$WINEPREFIX"' EXIT

source "$here/e2e/prefix.sh"
boot_prefix
install_program "$WINEPREFIX/drive_c/Zorv/Orvanto"
start_program "$WINEPREFIX/drive_c/Zorv/Orvanto"
expect_window "$MAIN_TITLE" >/dev/null
sleep 1  # the first paint
import -window "$(x_window "$MAIN_TITLE")" "$output"
close_program
echo "$output"
