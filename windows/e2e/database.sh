#!/usr/bin/env bash
# The refresh itself, through the client library, against the loopback
# Firebird server: the program's gds32.dll is the client forwarder, which
# serves its calls from the Linux client library.
#   1. The automatic run, from config.ini beside Orvanto.exe, refreshes COMUNI
#      by itself; the person only answers "Aggiornamento Completato".
#   2. By hand (the connection string typed into Edit1, then "Aggiorna"), a
#      municipality the database refuses costs only its row and one box
#      naming it.
#   3. A foreign state the database refuses ends the refresh in one error box
#      and the table keeps its old rows.
# Usage: database.sh  (run by run.sh; needs AC_TEST_SERVER_DIR, a running
# tests/fixtures/firebird-server.sh, and AC_CLIENT_FORWARDER, the forwarder
# built for the program's bits by windows/wine-client-forwarder/build.sh)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/common.sh"
source "$here/server.sh"

# 1. The automatic run.
database=$(new_database automatic "INSERT INTO COMUNI (CODICE, COMUNE) VALUES ('X999', 'VECCHIO');")
install_orvanto "$WORK/Orvanto" automatic
start_program "$WORK/Orvanto"
text=$(next_box)
[ "$text" = "Aggiornamento Completato" ] || fail "the automatic run ended in \"$text\""
wait_exit 30 || fail "the program ended with status $? after the refresh"
rows=$(query "$database" "select count(*) from COMUNI")
[ "$rows" = "$all_rows" ] || fail "after the automatic run COMUNI holds $rows rows, not $all_rows"
[ "$(query "$database" "select count(*) from COMUNI where CODICE = 'X999'")" = 0 ] || fail "the old row survived the refresh"

# 2. By hand, with a refused municipality (A074, AGLIE').
database=$(new_database by-hand "INSERT INTO RIFIUTATI VALUES ('A074');")
install_with_client "$WORK/prog"
# By hand the login is SYSDBA with the installation's default password.
printf '[Impostazioni]\r\nDefaultDatabasePassword=%s\r\n' "$password" >"$WORK/prog/AggiornaComuni.ini"
start_program "$WORK/prog"
expect_window "$MAIN_TITLE" >/dev/null
press "$MAIN_TITLE" Tab ctrl+a
xdotool type --delay 10 "$database"
press "$MAIN_TITLE" shift+Tab Return
text=$(next_box)
[ "$text" = "AGLIE'" ] || fail "the first box after Aggiorna says \"$text\", not the refused municipality"
text=$(next_box)
[ "$text" = "Aggiornamento Completato" ] || fail "after the refused municipality the box says \"$text\""
wait_exit 30 || fail "the program ended with status $? after the refresh"
rows=$(query "$database" "select count(*) from COMUNI")
[ "$rows" = $((all_rows - 1)) ] || fail "with one refused municipality COMUNI holds $rows rows, not $((all_rows - 1))"
[ "$(query "$database" "select count(*) from COMUNI where CODICE = 'A074'")" = 0 ] || fail "the refused row is there"

# 3. The automatic run again, with a refused foreign state (Z337): one error box, the old rows kept.
database=$(new_database foreign "INSERT INTO COMUNI (CODICE, COMUNE) VALUES ('X999', 'VECCHIO');
INSERT INTO RIFIUTATI VALUES ('Z337');")
orvanto_settings "$WORK/Orvanto" foreign
start_program "$WORK/Orvanto"
text=$(next_box)
[[ "$text" == *"riga rifiutata"* ]] || fail "a refused foreign state ended in \"$text\""
window_text --wait 2 "$BOX_TITLE" >/dev/null && fail "a second box followed the refused foreign state"
close_program
[ "$(query "$database" "select count(*) from COMUNI")" = 1 ] &&
  [ "$(query "$database" "select count(*) from COMUNI where CODICE = 'X999'")" = 1 ] || fail "the refused refresh changed the table"

echo "database: the automatic run wrote $all_rows rows; by hand a refused municipality cost its row and the box \"AGLIE'\"; a refused foreign state kept the old rows"
