#!/usr/bin/env bash
# A request to close the window while a refresh runs is refused until the
# refresh ends: the window doesn't react during a refresh. Ending the session
# rolls the refresh back and ends the program with its own exit code.
#   1. The automatic run on a database that refuses two municipalities,
#      ZUNGRI (the first row written) and ABANO TERME (the last): while the
#      first box shows, WM_CLOSE reaches the window (as from the taskbar's
#      "Chiudi finestra"); while the second shows, `taskkill /pid` without /f
#      asks the program to close, by each process id wmic lists for it. The
#      window and the refresh go on, and once the boxes are answered the
#      table holds the new rows and the program ends.
#   2. Again, and while the first box shows, the session ends
#      (WM_QUERYENDSESSION, then WM_ENDSESSION): the program rolls the refresh
#      back and ends with exit code 6, and the table keeps its old row.
# Usage: close-during-refresh.sh  (run by run.sh; needs what database.sh needs)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/common.sh"
source "$here/server.sh"

# Fails unless the program and its window are still there after $1.
still_there() {
  kill -0 "$PROGRAM_PID" 2>/dev/null || fail "the program ended after $1"
  window_text "$MAIN_TITLE" >/dev/null || fail "the window went after $1"
}

# Waits for the next box and prints its text, leaving it on screen.
shown_box() { box_text "$(expect_window "$BOX_TITLE" 120 "no box within $(bound 120) s")"; }

# 1. Asked to close twice during the refresh.
refused="INSERT INTO RIFIUTATI VALUES ('M204');"
database=$(new_database closing "INSERT INTO COMUNI (CODICE, COMUNE) VALUES ('X999', 'VECCHIO');
$refused
INSERT INTO RIFIUTATI VALUES ('A001');")
install_orvanto "$WORK/Orvanto" closing
start_program "$WORK/Orvanto"
text=$(shown_box)
[ "$text" = ZUNGRI ] || fail "the first box says \"$text\", not ZUNGRI"
window_text --close "$MAIN_TITLE" || fail "no window to send WM_CLOSE to"
sleep "$(bound 2)"
still_there "WM_CLOSE during the box ZUNGRI"
[ "$(box_text "$(window_text "$BOX_TITLE")")" = ZUNGRI ] || fail "the box ZUNGRI went with the refused close"
answer_box
text=$(shown_box)
[ "$text" = "ABANO TERME" ] || fail "the second box says \"$text\", not ABANO TERME"
# By process id (see windows_pids in common.sh for why not taskkill /im):
# taskkill ends with 0 only where it found windows of that process to ask.
pids=$(windows_pids AggiornaComuni.exe)
[ -n "$pids" ] || fail "wmic lists no AggiornaComuni.exe while its box ABANO TERME shows"
for pid in $pids; do
  wine taskkill /pid "$pid" >"$WORK/taskkill.log" 2>&1 || fail "taskkill /pid $pid: $(tr -d '\r' <"$WORK/taskkill.log")"
done
sleep "$(bound 2)"
still_there "taskkill during the box ABANO TERME"
# taskkill asks every window of the program to close, the box among them,
# which may take it as its answer.
text=$(next_box)
[ "$text" = "ABANO TERME" ] && text=$(next_box)
[ "$text" = "Aggiornamento Completato" ] || fail "after the refused closes the box says \"$text\""
wait_exit 30 || fail "the program ended with status $? after the refresh"
rows=$(query "$database" "select count(*) from COMUNI")
[ "$rows" = $((all_rows - 2)) ] || fail "after the refresh COMUNI holds $rows rows, not $((all_rows - 2))"
[ "$(query "$database" "select count(*) from COMUNI where CODICE = 'X999'")" = 0 ] || fail "the old row survived the refresh"

# 2. The session ends during the refresh.
database=$(new_database ending "INSERT INTO COMUNI (CODICE, COMUNE) VALUES ('X999', 'VECCHIO');
$refused")
orvanto_settings "$WORK/Orvanto" ending
start_program "$WORK/Orvanto"
text=$(shown_box)
[ "$text" = ZUNGRI ] || fail "the first box says \"$text\", not ZUNGRI"
answer=$(window_text --end-session "$MAIN_TITLE") || fail "no window to end the session of"
[ "$(field "$answer" query)" = 1 ] || fail "the program stood in the way of the session's end"
status=0
wait_exit 10 || status=$?
[ "$status" = 6 ] || fail "the session's end ended the program with status $status, not 6"
window_text "$BOX_TITLE" >/dev/null && fail "the box stayed after the session's end"
[ "$(query "$database" "select count(*) from COMUNI")" = 1 ] &&
  [ "$(query "$database" "select count(*) from COMUNI where CODICE = 'X999'")" = 1 ] ||
  fail "the session's end during the refresh changed the table"

echo "close during a refresh: WM_CLOSE and taskkill /pid refused, the refresh wrote $((all_rows - 2)) rows; the session's end stopped the program (status $status) and kept the old row"
