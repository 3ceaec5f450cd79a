#!/usr/bin/env bash
# A person starts the program on the database at its default path, presses
# "Aggiorna" and answers the completion message; the table is then refreshed.
# Usage: refresh-by-hand.sh PROGRAM SCREENSHOT  (runs inside tools/with-x-server.sh)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
PROGRAM=$1
SCREENSHOT=${2:-}
WORK=$(mktemp -d /tmp/ac-e2e-XXXXXX)
trap 'rm -rf "$WORK"' EXIT
source "$here/common.sh"

install_program
bash "$here/../../tools/make-demo-database.sh" "$WORK/prog/Database/Config.gdb" >/dev/null
expected=$(( $(wc -l < "$here/../../data/comuni.csv") + 257 ))

cd "$WORK"  # no config.ini here: the window waits for the user
"$WORK/prog/$(basename "$PROGRAM")" &
pid=$!
window=$(wait_window "Aggiornamento Comuni") || fail "the window did not appear"
sleep 0.5
[ -n "$SCREENSHOT" ] && import -window "$window" "$SCREENSHOT"
press "$window" space   # Button1 has the focus
box=$(wait_window "Aggiornacomuni") || fail "no completion message"
press "$box" Return
wait_exit "$pid" 60 || fail "the program ended with an error"
rows=$(count_rows "$WORK/prog/Database/Config.gdb")
[ "$rows" = "$expected" ] || fail "COMUNI holds $rows rows, expected $expected"
echo "refreshed: $rows rows"
