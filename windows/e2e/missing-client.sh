#!/usr/bin/env bash
# Without a client library (none lies beside the program or in the system
# folder) "Aggiorna" ends in an error box that names the libraries the program
# looked for, and the window is handed back: Enter on the focused "Aggiorna"
# shows the box, and after it space on "Aggiorna" shows it again.
# Usage: missing-client.sh  (run by run.sh)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/common.sh"

install_program "$WORK/prog"
start_program "$WORK/prog"
expect_window "$MAIN_TITLE" >/dev/null

expect_library_box() {
  local box text
  box=$(expect_window "$BOX_TITLE" 30 "$1 on Aggiorna showed no box")
  text=$(box_text "$box")
  for library in gds32.dll fbclient.dll; do
    [[ "$text" == *"$library"* ]] || fail "the box doesn't name $library: \"$text\""
  done
  answer_box
  echo "$text"
}

press "$MAIN_TITLE" Return
text=$(expect_library_box Enter)
press "$MAIN_TITLE" space
expect_library_box space >/dev/null

close_program
echo "missing client library: \"$text\", twice, the window handed back in between"
