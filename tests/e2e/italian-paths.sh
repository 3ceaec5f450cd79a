#!/usr/bin/env bash
# A database in a folder named Società, as perù.fdb or Ärger.fdb, opened by the
# built program in every mode with no display (but --silent, under tools/with-x-server.sh),
# in the C locale that a service, cron or a bare SSH session may give: the
# client reads the name and the login in the locale's codeset, and the
# program must tell it UTF-8 itself. Beside each database stands its look-alike (Societa/peru.fdb),
# which a name turned into plain letters would open: it must keep its row.
# Usage: italian-paths.sh CASE PROGRAM SERVER_DIR
#   CASE: database-switch, config-ini, embedded, accented-password, outside-windows-1252,
#         silent (this one inside tools/with-x-server.sh)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
case_name=$1
PROGRAM=$2
server=$3
WORK=$(mktemp -d /tmp/ac-e2e-XXXXXX)
trap 'rm -rf "$WORK"' EXIT
source "$here/common.sh"
# This script's own tools (isql-fb) read the names as UTF-8; the program runs in the C locale.
export LC_ALL=C.UTF-8

endpoint=$(cat "$server/endpoint")
password=$(cat "$server/password")
municipalities=$(wc -l < "$here/../../data/comuni.csv")
all_rows=$((municipalities + 257))
log="$WORK/log/run.log"

install_program
printf '[Impostazioni]\nDefaultDatabasePassword=%s\n' "$password" > "$WORK/prog/AggiornaComuni.ini"
program="$WORK/prog/$(basename "$PROGRAM")"
mkdir -p "$WORK/cwd" "$WORK/home"

one_old_row="INSERT INTO COMUNI (CODICE, COMUNE) VALUES ('X999', 'VECCHIO');"

# on_server FILE: a database on the loopback server at $WORK/data/FILE, with one
# old row; prints its connection string.
on_server() {
  create_database "$server" "$WORK/data/$1" <<<"$one_old_row"
  echo "$endpoint:$WORK/data/$1"
}

# value DATABASE SELECT: the single value the select gives.
value() {
  echo "select 'VALUE=' || ($2) from RDB\$DATABASE;" |
    isql-fb -q -user SYSDBA -password "$password" "$1" | sed -n 's/.*VALUE=\(.*\)/\1/p' | sed 's/ *$//'
}
rows() { value "$1" "select count(*) from COMUNI"; }

# run EXPECTED_CODE ARGUMENTS...: the program from $WORK/cwd with no display
# and in the C locale (LC_ALL=C, no LANG); fails unless it ends with
# EXPECTED_CODE within 120 s.
run() {
  local expected=$1 status=0
  shift
  (cd "$WORK/cwd" && exec env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u XDG_STATE_HOME -u LANG \
    -u LANGUAGE LC_ALL=C HOME="$WORK/home" timeout 120 "$program" "$@") >"$WORK/stdout" 2>"$WORK/stderr" || status=$?
  [ "$status" = "$expected" ] || fail "exit code $status, expected $expected; stderr: $(cat "$WORK/stderr")
log: $(grep -v '^    [+-] ' "$log" 2>/dev/null)"
}

log_has() {
  local line
  [ -s "$log" ] || fail "no log at $log"
  for line in "$@"; do
    grep -qF -- "$line" "$log" || fail "the log lacks \"$line\":
$(grep -v '^    [+-] ' "$log")"
  done
}

# refreshed DATABASE LOOKALIKE: the one refreshed whole, the other kept as it was.
refreshed() {
  [ "$(rows "$1")" = "$all_rows" ] || fail "$1 holds $(rows "$1") rows, not $all_rows"
  [ "$(rows "$2")" = 1 ] && [ "$(value "$2" "select COMUNE from COMUNI")" = VECCHIO ] ||
    fail "the look-alike $2 changed"
}

case "$case_name" in
database-switch)
  database=$(on_server "Società/perù.fdb")
  lookalike=$(on_server "Societa/peru.fdb")
  run 10 --check "--database=$database" "--log=$log"
  log_has "Database: $database" "(codice d'uscita 10)"
  run 0 --verysilent "--database=$database" "--log=$log"
  refreshed "$database" "$lookalike"
  log_has "Righe prima: 1" "Righe dopo: $all_rows" "Esito: aggiornamento completato (codice d'uscita 0)"
  run 0 --check "--database=$database" "--log=$log"
  echo "database switch: --check 10, --verysilent 0 and --check 0 on $database; the look-alike kept its row"
  ;;
config-ini)
  # Orvanto's installation found from the current folder (source 1a).
  database=$(on_server "Società/Ärger.fdb")
  lookalike=$(on_server "Societa/Arger.fdb")
  : > "$WORK/cwd/Orvanto.exe"
  : > "$WORK/cwd/config.ini"
  printf '[Database]\nhost=%s\nFile=%s\nuser=SYSDBA\npwd=%s\n' "$endpoint" "$WORK/data/Società/Ärger.fdb" \
    "$password" > "$WORK/prog/config.ini"
  run 0 --verysilent "--log=$log"
  refreshed "$database" "$lookalike"
  log_has "Origine del database: 1a: config.ini e Orvanto.exe" "Database: $database" "(codice d'uscita 0)"
  run 0 --check "--log=$log"
  echo "config.ini: File= naming $WORK/data/Società/Ärger.fdb refreshed with --verysilent (0), then --check 0"
  ;;
embedded)
  # A local path: the embedded engine opens it inside the program.
  for file in "Società/perù.fdb" "Societa/peru.fdb"; do
    mkdir -p "$(dirname "$WORK/data/$file")"
    isql-fb -q -b <<SQL
SET SQL DIALECT 1;
CREATE DATABASE '$WORK/data/$file' USER 'SYSDBA' DEFAULT CHARACTER SET NONE;
CREATE TABLE COMUNI (CODICE VARCHAR(4) NOT NULL PRIMARY KEY, PROVINCIA VARCHAR(2),
  COMUNE VARCHAR(35), CAP VARCHAR(5), PREFISSO VARCHAR(6));
COMMIT;
$one_old_row
COMMIT;
SQL
  done
  run 0 --verysilent "--database=$WORK/data/Società/perù.fdb" "--log=$log"
  refreshed "$WORK/data/Società/perù.fdb" "$WORK/data/Societa/peru.fdb"
  log_has "Database: $WORK/data/Società/perù.fdb" "(codice d'uscita 0)"
  echo "embedded: --verysilent refreshed $WORK/data/Società/perù.fdb through the embedded engine"
  ;;
accented-password)
  # A login with letters past ASCII reaches the server exactly as well: the
  # default password of AggiornaComuni.ini, for a user of its own.
  database=$(on_server "Società/perù.fdb")
  secret="pässwörd-$RANDOM"
  isql-fb -q -b -ch UTF8 -user SYSDBA -password "$password" "$database" <<SQL
CREATE OR ALTER USER UTENTE_ACCENTI PASSWORD '$secret' USING PLUGIN Srp;
GRANT SELECT ON COMUNI TO UTENTE_ACCENTI;
COMMIT;
SQL
  printf '[Impostazioni]\nDefaultDatabasePassword=%s\n' "$secret" > "$WORK/prog/AggiornaComuni.ini"
  run 10 --check "--database=$database" --user=UTENTE_ACCENTI "--log=$log"
  log_has "Utente: UTENTE_ACCENTI" "(codice d'uscita 10)"
  ! grep -rqF -- "$secret" "$WORK/log" "$WORK/stdout" "$WORK/stderr" || fail "the password is written somewhere"
  echo "accented password: --check logged in as UTENTE_ACCENTI with a password of accented letters (10)"
  ;;
outside-windows-1252)
  # On Linux the name never goes through Windows-1252: these letters open too.
  database=$(on_server "Łódź Ωmega/x.fdb")
  lookalike=$(on_server "Lodz Omega/x.fdb")
  run 0 --verysilent "--database=$database" "--log=$log"
  refreshed "$database" "$lookalike"
  echo "outside Windows-1252: --verysilent refreshed $database; the look-alike kept its row"
  ;;
silent)
  # The window too: Qt takes the environment's locale (setlocale(LC_ALL, "")),
  # which opened such a name only where that locale was a UTF-8 one.
  database=$(on_server "Società/perù.fdb")
  lookalike=$(on_server "Societa/peru.fdb")
  (cd "$WORK/cwd" && exec env -u LANG -u LANGUAGE LC_ALL=C HOME="$WORK/home" timeout 120 "$program" --silent \
    "--database=$database" "--log=$log") || fail "--silent ended with $?"
  refreshed "$database" "$lookalike"
  log_has "Database: $database" "(codice d'uscita 0)"
  echo "silent: the window refreshed $database (0)"
  ;;
*) fail "unknown case $case_name" ;;
esac
