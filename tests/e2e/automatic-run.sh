#!/usr/bin/env bash
# The road of a typical run: the program lies in an installation's folder with
# "Orvanto.exe" and a "config.ini" naming a database on the loopback server, is
# started from that folder, finds the database and refreshes it by itself; the
# person only answers "Aggiornamento Completato".
# Usage: automatic-run.sh PROGRAM SERVER_DIR  (runs inside tools/with-x-server.sh)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
PROGRAM=$1
server=$2
WORK=$(mktemp -d /tmp/ac-e2e-XXXXXX)
trap 'rm -rf "$WORK"' EXIT
source "$here/common.sh"

endpoint=$(cat "$server/endpoint")
password=$(cat "$server/password")
database="$WORK/data/CONFIG.FDB"
create_database "$server" "$database" </dev/null

install_program
: > "$WORK/prog/Orvanto.exe"
printf '[Database]\r\nhost=%s\r\nFile=%s\r\nuser=SYSDBA\r\npwd=%s\r\n' "$endpoint" "$database" "$password" \
  > "$WORK/prog/config.ini"
expected=$(( $(wc -l < "$here/../../data/comuni.csv") + 257 ))

cd "$WORK/prog"
"./$(basename "$PROGRAM")" &
pid=$!
box=$(wait_window "Aggiornacomuni") || fail "no completion message"
press "$box" Return
wait_exit "$pid" 60 || fail "the program ended with an error"
rows=$(ISQL_LOGIN="-user SYSDBA -password $password" count_rows "$endpoint:$database")
[ "$rows" = "$expected" ] || fail "COMUNI holds $rows rows, expected $expected"
echo "refreshed with no click: $rows rows"
