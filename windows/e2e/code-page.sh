#!/usr/bin/env bash
# The program's text is the ANSI code page (Windows-1252 here):
#   1. A path with its letters opens exactly: C:\Dati\Società\CONFIG.GDB on the
#      server, named by /DATABASE with /VERYSILENT, and by config.ini (written
#      in the code page, as Windows writes it) for the window's automatic run.
#      Its look-alike, C:\Dati\Societa\CONFIG.GDB, another database, keeps
#      its row. The server here is Linux: its aliases give those Windows names
#      to databases of its own, as a Windows server's drive would hold them.
#   2. A path with letters outside the code page is never opened, not even as
#      the look-alike a best-fit conversion would make of it ("Łódź Ωmega" as
#      "Lodz Omega"): typed into Edit1, or chosen in the file dialog, it ends
#      in an error box naming each letter that can't be used, and the window
#      is the user's again.
# Usage: code-page.sh  (run by run.sh; needs what database.sh needs)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/common.sh"
source "$here/server.sh"
# The letters reach Wine through the command line, in the locale's encoding.
export LC_ALL=C.UTF-8

# 1. Letters of the code page.
aliases="$AC_TEST_SERVER_DIR/databases.conf"
cp "$aliases" "$WORK/databases.conf"
trap 'cp "$WORK/databases.conf" "$aliases"; end_test' EXIT
one_old_row="INSERT INTO COMUNI (CODICE, COMUNE) VALUES ('X999', 'VECCHIO');"
accented=$(new_database "Società/perù" "$one_old_row")
lookalike=$(new_database "Societa/peru" "$one_old_row")
# The server reads its aliases anew when the file changes.
printf '%s = %s\n' 'C:\Dati\Società\CONFIG.GDB' "$WORK/data/Società/perù.fdb" \
  'C:\Dati\Societa\CONFIG.GDB' "$WORK/data/Societa/peru.fdb" >>"$aliases"
windows_name='C:\Dati\Società\CONFIG.GDB'
rows() { query "$1" "select count(*) from COMUNI"; }
lookalike_kept() {
  [ "$(rows "$lookalike")" = 1 ] && [ "$(query "$lookalike" "select COMUNE from COMUNI")" = VECCHIO ] ||
    fail "the look-alike database changed $1"
}

install_with_client "$WORK/Orvanto"
printf '[Impostazioni]\r\nDefaultDatabasePassword=%s\r\n' "$password" >"$WORK/Orvanto/AggiornaComuni.ini"
status=0
(cd "$WORK/Orvanto" && exec wine AggiornaComuni.exe /VERYSILENT "/DATABASE=$endpoint:$windows_name" \
  "/LOG=$(windows_path "$WORK")\\verysilent.log") >"$WORK/verysilent.out" 2>&1 || status=$?
[ "$status" = 0 ] || fail "/VERYSILENT /DATABASE=$endpoint:$windows_name ended with $status:
$(iconv -f CP1252 -t UTF-8 "$WORK/verysilent.log" 2>/dev/null | grep -v '^    [+-] ')"
[ "$(rows "$accented")" = "$all_rows" ] || fail "after /VERYSILENT COMUNI holds $(rows "$accented") rows"
lookalike_kept "with /VERYSILENT"
log=$(iconv -f CP1252 -t UTF-8 "$WORK/verysilent.log" | tr -d '\r')
grep -qF "Database: $endpoint:$windows_name" <<<"$log" || fail "the log doesn't name $windows_name: $log"

# The window's automatic run, from Orvanto's config.ini in the code page.
isql "$accented" <<<"DELETE FROM COMUNI; $one_old_row COMMIT;" >/dev/null
: >"$WORK/Orvanto/Orvanto.exe"
printf '[Database]\r\nhost=%s\r\nFile=%s\r\nuser=SYSDBA\r\npwd=%s\r\n' "$endpoint" "$windows_name" "$password" |
  iconv -f UTF-8 -t CP1252 >"$WORK/Orvanto/config.ini"
start_program "$WORK/Orvanto"
text=$(next_box)
[ "$text" = "Aggiornamento Completato" ] || fail "the automatic run on $windows_name ended in \"$text\""
wait_exit 30 || fail "the program ended with status $? after the automatic run"
[ "$(rows "$accented")" = "$all_rows" ] || fail "after the automatic run COMUNI holds $(rows "$accented") rows"
lookalike_kept "with the automatic run"

# 2. Letters outside the code page.
lookalike=$(new_database "Lodz Omega/x" "INSERT INTO COMUNI (CODICE, COMUNE) VALUES ('X999', 'VECCHIO');")
typed="$endpoint:$WORK/data/Łódź Ωmega/x.fdb"
install_with_client "$WORK/prog"
printf '[Impostazioni]\r\nDefaultDatabasePassword=%s\r\n' "$password" >"$WORK/prog/AggiornaComuni.ini"
start_program "$WORK/prog"
expect_window "$MAIN_TITLE" >/dev/null
press "$MAIN_TITLE" Tab ctrl+a
# xdotool can't type every letter into Wine: the reader's --type does.
window_text --type "$MAIN_TITLE" "$typed" || fail "no focus to type into"
sleep 0.5
edit1=$(field "$(window_text "$MAIN_TITLE")" Edit)
[ "$edit1" = "$typed" ] || fail "Edit1 holds \"$edit1\" after typing \"$typed\""

press "$MAIN_TITLE" shift+Tab Return
text=$(next_box 60)
[[ "$text" == *"U+0141, U+017A, U+03A9"* && "$text" == *"<U+0141>ód<U+017A> <U+03A9>mega/x.fdb"* ]] ||
  fail "Aggiorna with \"$typed\" ended in \"$text\""
window_text --wait 2 "$BOX_TITLE" >/dev/null && fail "a second box followed"
[ "$(query "$lookalike" "select count(*) from COMUNI")" = 1 ] &&
  [ "$(query "$lookalike" "select count(*) from COMUNI where CODICE = 'X999'")" = 1 ] ||
  fail "the look-alike database was refreshed"
shown=$(window_text "$MAIN_TITLE")
grep -q 'disabled' <<<"$shown" && fail "the window stayed disabled: $shown"

# The dialog opens although Edit1 can't be read; a file chosen there with
# such letters is refused too and leaves Edit1 as it was.
open_dialog
press "$dialog_title" ctrl+a
window_text --type "$dialog_title" "Łódź.fdb" || fail "no focus in the dialog to type into"
sleep 0.5
press "$dialog_title" Return
window_text --gone 10 "$dialog_title" || fail "the dialog stayed open"
text=$(next_box 30)
[[ "$text" == *"U+0141, U+017A"* && "$text" == *"<U+0141>ód<U+017A>.fdb"* ]] ||
  fail "choosing \"Łódź.fdb\" ended in \"$text\""
[ "$(field "$(window_text "$MAIN_TITLE")" Edit)" = "$typed" ] || fail "the refused choice changed Edit1"

close_program
echo "code page: $windows_name opened by /VERYSILENT and by the automatic run from config.ini; \"$typed\" in Edit1 and \"Łódź.fdb\" in the dialog each ended in a box naming U+0141 and the others; the look-alike databases kept their rows"
