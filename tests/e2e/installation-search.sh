#!/usr/bin/env bash
# The search for an installation, as an unattended run meets it: the program
# in its folder, started from another one, with no display, against
# databases on the loopback server. Each case checks the exit code, what the
# tables hold afterwards, and the lines of the run's log.
# Usage: installation-search.sh CASE PROGRAM SERVER_DIR
#   CASE: settings-beside-program  config.ini and Orvanto.exe in the current folder, none
#                                  beside the program: nothing is found (code 2), and the
#                                  log says why; with the program's own, that one is read
#         exit-3-names-what-it-tried  a database the server lacks ("Società Nuova/manca è.fdb"):
#                                  code 3, and the block names the database, the user, the
#                                  server and the server's reason with the name as written
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
case_name=$1
PROGRAM=$2
server=$3
WORK=$(mktemp -d /tmp/ac-e2e-XXXXXX)
trap 'rm -rf "$WORK"' EXIT
source "$here/common.sh"
# isql-fb reads the names as UTF-8.
export LC_ALL=C.UTF-8

endpoint=$(cat "$server/endpoint")
password=$(cat "$server/password")
port=${endpoint#*/}
all_rows=$(( $(wc -l < "$here/../../data/comuni.csv") + 257 ))
log="$WORK/log/run.log"

install_program
printf '[Impostazioni]\nDefaultDatabasePassword=%s\n' "$password" > "$WORK/prog/AggiornaComuni.ini"
program="$WORK/prog/$(basename "$PROGRAM")"
mkdir -p "$WORK/cwd" "$WORK/home"

one_old_row="INSERT INTO COMUNI (CODICE, COMUNE) VALUES ('X999', 'VECCHIO');"

# on_server FILE: a database at $WORK/data/FILE with one old row; prints its path.
on_server() {
  create_database "$server" "$WORK/data/$1" <<<"$one_old_row"
  echo "$WORK/data/$1"
}
value() {
  echo "select 'VALUE=' || ($2) from RDB\$DATABASE;" |
    isql-fb -q -user SYSDBA -password "$password" "$endpoint:$1" | sed -n 's/.*VALUE=\(.*\)/\1/p' | sed 's/ *$//'
}
rows() { value "$1" "select count(*) from COMUNI"; }
# The one old row is still there, and nothing else.
untouched() { [ "$(rows "$1")" = 1 ] && [ "$(value "$1" "select COMUNE from COMUNI")" = VECCHIO ] || fail "$2"; }

# orvanto_settings FILE DATABASE: an Orvanto config.ini naming DATABASE on the server.
orvanto_settings() { printf '[Database]\nhost=%s\nFile=%s\nuser=SYSDBA\n' "$endpoint" "$2" > "$1"; }

# run EXPECTED_CODE ARGUMENTS...: the program from $WORK/cwd with no display;
# fails unless it ends with EXPECTED_CODE within 120 s.
run() {
  local expected=$1 status=0
  shift
  (cd "$WORK/cwd" && exec env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM HOME="$WORK/home" \
    timeout 120 "$program" "$@") >"$WORK/stdout" 2>"$WORK/stderr" || status=$?
  [ "$status" = "$expected" ] || fail "exit code $status, expected $expected; stderr: $(cat "$WORK/stderr")
log: $(grep -v '^    [+-] ' "$log" 2>/dev/null)"
}

# The log's last block holds every line given (whole lines) and none of the lines after "--".
log_lines() {
  local block line absent=0
  block=$(awk '/^==== AggiornaComuni /{block=""} {block=block $0 "\n"} END{printf "%s", block}' "$log")
  for line in "$@"; do
    if [ "$line" = -- ]; then absent=1; continue; fi
    if [ "$absent" = 0 ]; then
      grep -qxF -- "$line" <<<"$block" || fail "the log lacks the line \"$line\":
$block"
    else
      ! grep -qF -- "$line" <<<"$block" || fail "the log has \"$line\":
$block"
    fi
  done
  ! grep -qF -- "$password" "$log" || fail "the log holds the password"
}

case "$case_name" in
settings-beside-program)
  # The current folder's config.ini is not what the search reads: without
  # one beside the program, its defaults would name localhost and a
  # database no settings file names. Nothing is found.
  meant=$(on_server meant.fdb)
  beside=$(on_server beside.fdb)
  : > "$WORK/cwd/Orvanto.exe"
  orvanto_settings "$WORK/cwd/config.ini" "$meant"
  run 2 --verysilent "--log=$log"
  log_lines \
    "  1a (config.ini e Orvanto.exe nella cartella corrente): il file delle impostazioni $WORK/prog/config.ini non c'è" \
    "  1b (config.ini nella cartella corrente): nella cartella corrente c'è Orvanto.exe (fonte 1a)" \
    "  8 (voce di disinstallazione Quandrel_is1): la voce non c'è o non si apre" \
    "Origine del database: nessuna installazione trovata" \
    "Esito: nessuna installazione trovata e nessun database indicato (codice d'uscita 2)" \
    -- "Impostazioni lette da" "Database:" "Indirizzo del server"
  untouched "$meant" "the current folder's database changed"
  untouched "$beside" "the database beside the program changed"

  # The program's own config.ini is the one read, and the log says so.
  orvanto_settings "$WORK/prog/config.ini" "$beside"
  run 0 --verysilent "--log=$log"
  log_lines "Origine del database: 1a: config.ini e Orvanto.exe nella cartella corrente" \
    "Impostazioni lette da: $WORK/prog/config.ini" "Database: $endpoint:$beside" \
    "Indirizzo del server: localhost (TCP/IP, porta $port)" "Utente: SYSDBA" \
    "Esito: aggiornamento completato (codice d'uscita 0)" -- "Fonti scartate"
  [ "$(rows "$beside")" = "$all_rows" ] || fail "the database beside the program holds $(rows "$beside") rows"
  untouched "$meant" "the current folder's database changed"
  echo "settings beside the program: none there, code 2 with the reason logged; with one, that one refreshed (code 0)"
  ;;
exit-3-names-what-it-tried)
  # A look-alike beside the missing one must keep its row.
  lookalike=$(on_server "Societa Nuova/manca e.fdb")
  missing="$WORK/data/Società Nuova/manca è.fdb"
  : > "$WORK/prog/Orvanto.exe"
  orvanto_settings "$WORK/prog/config.ini" "$missing"
  (cd "$WORK/prog" && exec env -u DISPLAY HOME="$WORK/home" timeout 120 "$program" --verysilent "--log=$log") \
    >"$WORK/stdout" 2>"$WORK/stderr" && status=0 || status=$?
  [ "$status" = 3 ] || fail "exit code $status, expected 3: $(cat "$WORK/stderr")"
  log_lines "Database: $endpoint:$missing" "Indirizzo del server: localhost (TCP/IP, porta $port)" "Utente: SYSDBA" \
    "Motivo: I/O error during \"open\" operation for file \"$missing\"" \
    "Esito: il database non si raggiunge o non si apre (codice d'uscita 3)"
  [ ! -e "$missing" ] || fail "the missing database was made"
  untouched "$lookalike" "the look-alike database changed"
  echo "exit 3 names what it tried: the database, SYSDBA, localhost port $port, and the server's reason naming \"Società Nuova/manca è.fdb\""
  ;;
*) fail "unknown case $case_name" ;;
esac
