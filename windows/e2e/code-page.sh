#!/usr/bin/env bash
# A path with letters outside the ANSI code page is never opened, not even as
# the look-alike a best-fit conversion would make of it ("Łódź Ωmega" as
# "Lodz Omega"): typed into Edit1, or chosen in the file dialog, it ends in an
# error box naming each letter that can't be used, and the window is the
# user's again.
# Usage: code-page.sh  (run by run.sh; needs what database.sh needs)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/common.sh"
source "$here/server.sh"
# The letters reach Wine through the command line, in the locale's encoding.
export LC_ALL=C.UTF-8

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
echo "code page: \"$typed\" in Edit1 and \"Łódź.fdb\" in the dialog each ended in a box naming U+0141 and the others; the look-alike database kept its row"
