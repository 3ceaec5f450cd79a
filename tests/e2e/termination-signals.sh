#!/usr/bin/env bash
# SIGTERM (kill, a logout, a service manager, a scheduler's time-out), SIGINT
# (Ctrl+C in the terminal that started it) and SIGHUP (the terminal gone) end
# the program once the database client is loaded, with exit code 6: with the
# window after a failed connection test (its box open), and in the middle of a
# refresh over a slow link, which is rolled back, so the table keeps its rows;
# and an unattended run in the middle of its refresh, which writes its log
# block before it ends.
# Usage: termination-signals.sh PROGRAM SERVER_DIR SLOW_LINK  (runs inside tools/with-x-server.sh)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
PROGRAM=$1
server=$2
SLOW_LINK=$3
WORK=$(mktemp -d /tmp/ac-e2e-XXXXXX)
link_pid=
cleanup() {
  [ -n "$link_pid" ] && kill "$link_pid" 2>/dev/null
  rm -rf "$WORK"
}
trap cleanup EXIT
source "$here/common.sh"

endpoint=$(cat "$server/endpoint")
password=$(cat "$server/password")
login="-user SYSDBA -password $password"
database="$WORK/data/CONFIG.FDB"
echo "INSERT INTO COMUNI (CODICE, COMUNE) VALUES ('X001', 'VECCHIO');" | create_database "$server" "$database"

# Every packet held 200 ms each way: the refresh's dozen round trips take
# several seconds, its transaction open for most of them.
coproc LINK { exec "$SLOW_LINK" "${endpoint#*/}" 200; }
link_pid=$LINK_PID
read -r link_port <&"${LINK[0]}"

install_program
: > "$WORK/prog/Orvanto.exe"

# Starts the program in its folder, with a config.ini naming `file` on
# `host` and the arguments after them.
start_program() {
  printf '[Database]\r\nhost=%s\r\nFile=%s\r\nuser=SYSDBA\r\npwd=%s\r\n' "$1" "$2" "$password" > "$WORK/prog/config.ini"
  shift 2
  (cd "$WORK/prog" && exec "./$(basename "$PROGRAM")" "$@") &
  pid=$!
}

# Sends $2 to process $1 and waits for it to end with the interrupted run's
# exit code, 6, and without a core file.
expect_ended_by() {
  local started=$(date +%s%N) status=0
  kill -s "$2" "$1"
  for _ in $(seq 100); do
    kill -0 "$1" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$1" 2>/dev/null && { kill -9 "$1"; fail "SIG$2 did not end the program within 10 s"; }
  wait "$1" || status=$?
  [ "$status" = 6 ] || fail "SIG$2 ended the program with exit status $status, expected 6"
  ! ls "$WORK/prog" | grep -q '^core' || fail "SIG$2 left a core file"
  echo "SIG$2 ended the program in $(( ($(date +%s%N) - started) / 1000000 )) ms (exit status $status)"
}

# A refresh in flight: a transaction of process $1 is open on the server.
refresh_in_flight() {
  echo "select 'OPEN=' || count(*) from MON\$TRANSACTIONS t join MON\$ATTACHMENTS a
          on a.MON\$ATTACHMENT_ID = t.MON\$ATTACHMENT_ID where a.MON\$REMOTE_PID = $1;" |
    isql-fb -q $login "$endpoint:$database" | grep -q 'OPEN=[1-9]'
}

# Waits for a transaction of process $1 on the server: a refresh in flight.
await_refresh() {
  for _ in $(seq 300); do
    refresh_in_flight "$1" && return 0
    sleep 0.1
  done
  fail "the refresh did not start"
}

expect_old_rows() {
  local rows
  rows=$(ISQL_LOGIN="$login" count_rows "$endpoint:$database")
  [ "$rows" = 1 ] || fail "after SIG$1 during the refresh COMUNI holds $rows rows, expected its 1 old row"
}

for signal in TERM INT HUP; do
  # After a failed connection test: the client is loaded, the window waits
  # with its box open.
  start_program "$endpoint" "$WORK/data/ASSENTE.FDB"
  wait_window "Aggiornacomuni" >/dev/null || fail "no message after the failed connection test"
  expect_ended_by "$pid" "$signal"

  # In the middle of a refresh over the slow link.
  start_program "localhost/$link_port" "$database"
  await_refresh "$pid"
  expect_ended_by "$pid" "$signal"
  expect_old_rows "$signal"
done

# Unattended, with no display, its log asked for: the block tells the
# interruption, and the table keeps its rows.
log="$WORK/log/run.log"
start_program "localhost/$link_port" "$database" --verysilent "--log=$log"
await_refresh "$pid"
expect_ended_by "$pid" TERM
expect_old_rows TERM
grep -qF "Esito: interrotto (segnale SIGTERM): la tabella COMUNI conserva le righe che aveva (codice d'uscita 6)" "$log" ||
  fail "the log doesn't tell the interruption: $(cat "$log" 2>/dev/null)"
echo "SIGTERM, SIGINT and SIGHUP end the program with exit code 6; the table keeps its rows; the log tells"
