#!/usr/bin/env bash
# The search for an installation through the uninstall entries, as an
# unattended run meets it: "AggiornaComuni.exe /VERYSILENT /LOG=..." started
# from an empty folder, through the client forwarder against the loopback
# server. Each case checks the exit code, the rows of the databases, and the
# lines of the log.
#   1. Orvanto_is1's InstallLocation as installers and hands write it:
#      without its closing backslash, in quotes, with a blank after it, and
#      expandable (REG_EXPAND_SZ, %SystemDrive%): each time C:\OrvInst\config.ini
#      is read and its database refreshed.
#   2. An Orvanto_is1 without InstallLocation, then one whose folder holds no
#      config.ini (a stale entry): each is passed over, the log says why,
#      and Quandrel_is1 is refreshed.
#   3. A database the server lacks, "Società Nuova/manca è.fdb": code 3, and
#      the block names the database, the user, the server, and the server's
#      reason with the name as written (not "SocietÃ ").
# Usage: installation-search.sh  (run by run.sh; needs what database.sh needs)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/common.sh"
source "$here/server.sh"
# The letters reach isql-fb and the settings files in UTF-8 here.
export LC_ALL=C.UTF-8

uninstall='HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall'
drive_c="$WINEPREFIX/drive_c"
aliases="$AC_TEST_SERVER_DIR/databases.conf"
cp "$aliases" "$WORK/databases.conf"
forget_entries() {
  local entry
  for entry in Orvanto_is1 Quandrel_is1; do wine reg delete "$uninstall\\$entry" /f /reg:32 >/dev/null 2>&1 || true; done
}
trap 'forget_entries; rm -rf "$drive_c/OrvInst" "$drive_c/OrvOld" "$drive_c/Apps"; cp "$WORK/databases.conf" "$aliases"; end_test' EXIT

port=${endpoint#*/}
one_old_row="INSERT INTO COMUNI (CODICE, COMUNE) VALUES ('X999', 'VECCHIO');"
rows() { query "$1" "select count(*) from COMUNI"; }
untouched() {
  [ "$(rows "$1")" = 1 ] && [ "$(query "$1" "select COMUNE from COMUNI")" = VECCHIO ] || fail "$2"
}

# entry NAME TYPE VALUE: the uninstall entry NAME with its InstallLocation
# (TYPE none: an entry without one).
entry() {
  wine reg delete "$uninstall\\$1" /f /reg:32 >/dev/null 2>&1 || true
  if [ "$2" = none ]; then
    wine reg add "$uninstall\\$1" /v DisplayName /d "${1%_is1}" /f /reg:32 >/dev/null 2>&1
  else
    wine reg add "$uninstall\\$1" /v InstallLocation /t "$2" /d "$3" /f /reg:32 >/dev/null 2>&1
  fi
}

# settings FOLDER FILE: an Orvanto config.ini in FOLDER, in the code page,
# naming FILE on the server with its login.
settings() {
  mkdir -p "$1"
  printf '[Database]\r\nhost=%s\r\nFile=%s\r\nuser=SYSDBA\r\npwd=%s\r\n' "$endpoint" "$2" "$password" |
    iconv -f UTF-8 -t CP1252 >"$1/config.ini"
}

install_with_client "$WORK/prog"
mkdir -p "$WORK/cwd"
log="$WORK/run.log"
# run EXPECTED_CODE: the program from the empty folder, told to log; fails
# unless it ends with EXPECTED_CODE.
run() {
  local status=0
  rm -f "$log"
  (cd "$WORK/cwd" && exec wine "$WORK/prog/AggiornaComuni.exe" /VERYSILENT "/LOG=$(windows_path "$log")") \
    >"$WORK/program.log" 2>&1 || status=$?
  [ "$status" = "$1" ] || fail "exit code $status, expected $1; the log:
$(iconv -f CP1252 -t UTF-8 "$log" 2>/dev/null | grep -v '^    [+-] ')"
}
# The log holds each line given, whole.
log_lines() {
  local text line
  text=$(iconv -f CP1252 -t UTF-8 "$log" | tr -d '\r')
  for line in "$@"; do
    grep -qxF -- "$line" <<<"$text" || fail "the log lacks the line \"$line\":
$(grep -v '^    [+-] ' <<<"$text")"
  done
  ! grep -qF -- "$password" <<<"$text" || fail "the log holds the password"
}

# 1. InstallLocation as it is written.
forms=("REG_SZ|C:\\OrvInst" "REG_SZ|\"C:\\OrvInst\\\"" "REG_SZ|C:\\OrvInst\\ " "REG_EXPAND_SZ|%SystemDrive%\\OrvInst")
n=0
for form in "${forms[@]}"; do
  n=$((n + 1))
  database=$(new_database "location-$n" "$one_old_row")
  settings "$drive_c/OrvInst" "$WORK/data/location-$n.fdb"
  entry Orvanto_is1 "${form%%|*}" "${form#*|}"
  run 0
  [ "$(rows "$database")" = "$all_rows" ] || fail "InstallLocation ${form#*|}: COMUNI holds $(rows "$database") rows"
  log_lines "Origine del database: 6: voce di disinstallazione Orvanto_is1" \
    "Impostazioni lette da: C:\\OrvInst\\config.ini" "Database: $endpoint:$WORK/data/location-$n.fdb" \
    "Esito: aggiornamento completato (codice d'uscita 0)"
done

# 2. Entries passed over: Quandrel's database is D:\Quandrel\database\config.fdb
# on the server, which its aliases give to a database of its own.
quandrel=$(new_database quandrel "$one_old_row")
printf '%s = %s\n' 'D:\Quandrel\database\config.fdb' "$WORK/data/quandrel.fdb" >>"$aliases"
mkdir -p "$drive_c/Apps/Quandrel" "$drive_c/OrvOld"
printf '[Database]\r\nhost=%s\r\nFile=D:\\Quandrel\\\r\nuser=SYSDBA\r\npwd=%s\r\n' "$endpoint" "$password" \
  >"$drive_c/Apps/Quandrel/config.ini"
entry Quandrel_is1 REG_SZ 'C:\Apps\Quandrel'
for stale in none 'C:\OrvOld\'; do
  if [ "$stale" = none ]; then
    entry Orvanto_is1 none
    why="la voce non indica la cartella (InstallLocation mancante o vuoto)"
  else
    entry Orvanto_is1 REG_SZ "$stale"
    why="il file delle impostazioni C:\\OrvOld\\config.ini non c'è"
  fi
  isql "$quandrel" <<<"DELETE FROM COMUNI; $one_old_row COMMIT;" >/dev/null
  run 0
  [ "$(rows "$quandrel")" = "$all_rows" ] || fail "after Orvanto_is1 ($stale) Quandrel's COMUNI holds $(rows "$quandrel") rows"
  log_lines "  6 (voce di disinstallazione Orvanto_is1): $why" \
    "  7 (voce di disinstallazione Morvessa_is1): la voce non c'è o non si apre" \
    "Origine del database: 8: voce di disinstallazione Quandrel_is1" \
    "Impostazioni lette da: C:\\Apps\\Quandrel\\config.ini" \
    "Database: $endpoint:D:\\Quandrel\\database\\config.fdb" \
    "Esito: aggiornamento completato (codice d'uscita 0)"
done
forget_entries

# 3. A database the server lacks; its look-alike keeps its row.
lookalike=$(new_database "Societa Nuova/manca e" "$one_old_row")
missing="$WORK/data/Società Nuova/manca è.fdb"
settings "$drive_c/OrvInst" "$missing"
entry Orvanto_is1 REG_SZ 'C:\OrvInst\'
run 3
log_lines "Database: $endpoint:$missing" "Indirizzo del server: localhost (TCP/IP, porta $port)" "Utente: SYSDBA" \
  "Motivo: I/O error during \"open\" operation for file \"$missing\"" \
  "Esito: il database non si raggiunge o non si apre (codice d'uscita 3)"
[ ! -e "$missing" ] || fail "the missing database was made"
untouched "$lookalike" "the look-alike database changed"
[ "$(rows "$quandrel")" = "$all_rows" ] || fail "Quandrel's database changed"

echo "installation search: InstallLocation without its backslash, quoted, with a blank and expandable each read C:\\OrvInst\\config.ini and refreshed (code 0); an entry without InstallLocation and a stale one were passed over for Quandrel_is1, the log saying why; a missing \"Società Nuova/manca è.fdb\" ended in code 3 naming the database, SYSDBA, localhost port $port and the server's reason as written"
