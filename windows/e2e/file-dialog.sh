#!/usr/bin/env bash
# "..." opens the file dialog in the folder Edit1 names, a file name typed
# there (of a database that doesn't exist yet) lands in Edit1 with its full
# path, and cancelling changes nothing. "..." never takes the keyboard focus:
# it stays in Edit1 throughout.
# Usage: file-dialog.sh  (run by run.sh)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/common.sh"

install_program "$WORK/prog"
mkdir -p "$WORK/prog/Database"
start_program "$WORK/prog"
shown=$(expect_window "$MAIN_TITLE")
default_path=$(field "$shown" Edit)
press "$MAIN_TITLE" Tab

open_dialog
# "Look in" shows the folder Edit1 names; the filter is the program's; no read-only box.
[ "$(field "$dialog" ComboBox)" = "Database" ] || fail "the dialog opened in \"$(field "$dialog" ComboBox)\", not in Database"
grep -qxF "$(printf 'ComboBox\tTutti i Database')" <<<"$dialog" || fail "no filter \"Tutti i Database\": $dialog"
grep -qi 'read-only\|sola lettura' <<<"$dialog" && fail "the dialog shows its read-only box"
press "$dialog_title" s c e l t o period f d b Return
window_text --gone 10 "$dialog_title" || fail "the dialog stayed open"
shown=$(window_text "$MAIN_TITLE")
chosen="$(windows_path "$WORK/prog")\\Database\\scelto.fdb"
[ "$(field "$shown" Edit)" = "$chosen" ] || fail "Edit1 holds \"$(field "$shown" Edit)\", not $chosen (was $default_path)"
[ "$(field "$shown" focus)" = "$(printf 'Edit\t%s' "$chosen")" ] || fail "the focus went to $(field "$shown" focus)"

open_dialog
press "$dialog_title" Escape
window_text --gone 10 "$dialog_title" || fail "Escape left the dialog open"
[ "$(field "$(window_text "$MAIN_TITLE")" Edit)" = "$chosen" ] || fail "cancelling the dialog changed Edit1"

close_program
echo "file dialog: opened in Edit1's folder, \"scelto.fdb\" typed there became $chosen, cancel changed nothing"
