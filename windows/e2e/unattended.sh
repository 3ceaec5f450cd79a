#!/usr/bin/env bash
# The program started unattended from cmd, as deployment tools start it,
# through the client forwarder against the loopback Firebird server:
#   1. "AggiornaComuni.exe /VERYSILENT /LOG=..." from "wine cmd /c", in an
#      installation's folder (config.ini beside Orvanto.exe): no window and no
#      box appear, the exit code is 0, the log is written and the table refreshed;
#      then /CHECK without /LOG finds the table current and logs beside the program.
#   2. docs/unattended/aggiorna-comuni.bat, run by cmd, with a municipality the
#      database refuses: it passes the program's exit code 1 on and says so.
#   3. docs/unattended/avvio-criteri-di-gruppo.bat, the Group Policy start-up
#      script, on C:\Zorv\Orvanto: refreshes once and logs in %ProgramData%;
#      a second start does nothing.
#   4. /? writes the usage to cmd's output, with the municipality list; a bad
#      switch ends with code 5, and an argument that names a password
#      (/Pwd:..., -PASSWORD=..., \PASSWORD=..., an en dash before it) is named
#      without its value; the message quotes the other arguments as typed ("città"), into
#      a file, a pipe or the console; /LOG naming the program itself leaves
#      it as it is, and the exit code tells the outcome.
#   5. /SILENT shows the window, and it closes by itself with no box waiting.
# Usage: unattended.sh  (run by run.sh; needs AC_TEST_SERVER_DIR and AC_CLIENT_FORWARDER)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/common.sh"
docs="$here/../../docs/unattended"

source "$here/server.sh"

# C:\Zorv\Orvanto and C:\ProgramData\AggiornaComuni in the prefix, which
# later tests (and the next program's) must not find.
zorv="$WINEPREFIX/drive_c/Zorv"
program_data="$WINEPREFIX/drive_c/ProgramData/AggiornaComuni"
trap 'rm -rf "$zorv" "$program_data"; end_test' EXIT

three_old_rows="INSERT INTO COMUNI VALUES ('A001', 'PD', 'ABANO VECCHIA', '35031', NULL);
INSERT INTO COMUNI VALUES ('X998', 'XX', 'SPARITO', '00000', NULL);
INSERT INTO COMUNI VALUES ('X999', 'XX', 'SCOMPARSO', NULL, NULL);"

rows() { query "$1" "select count(*) from COMUNI"; }

# The X windows a person could see: mapped, and not InputOnly. While Wine
# confines the pointer it maps an InputOnly window of its own over the
# confining rectangle (seen under emulation as the screen's size, with no
# name, while cmd started the 64-bit program); nobody sees that one.
seen_windows() {
  local id
  for id in $(xdotool search --onlyvisible --name '' 2>/dev/null); do
    if xwininfo -id "$id" 2>/dev/null | grep -q 'Class: *InputOutput'; then echo "$id"; fi
  done | sort
}

# "NAME" GEOMETRY of each X window $@, for a failure's message.
described_windows() {
  local id
  for id in "$@"; do
    printf '"%s" %s; ' "$(xdotool getwindowname "$id" 2>/dev/null)" "$(xwininfo -id "$id" 2>/dev/null | sed -n 's/^ *-geometry //p')"
  done
}

# in_cmd FOLDER COMMAND ARGUMENTS...: runs the command with "wine cmd /c" from FOLDER, under
# watch: fails when any window shows meanwhile. Its output goes to
# $WORK/cmd.out; prints its exit code.
in_cmd() {
  local folder=$1 status=0 before
  shift
  before=$(seen_windows)
  (cd "$folder" && exec wine cmd /c "$@") >"$WORK/cmd.out" 2>"$WORK/cmd.err" &
  local pid=$!
  while kill -0 "$pid" 2>/dev/null; do
    local new
    new=$(comm -13 <(printf '%s\n' "$before") <(seen_windows) | grep . || true)
    if [ -n "$new" ]; then
      kill "$pid" 2>/dev/null
      # shellcheck disable=SC2086
      fail "a window showed during \"$*\": $(described_windows $new)"
    fi
    sleep 0.05
  done
  wait "$pid" || status=$?
  tr -d '\r' <"$WORK/cmd.out" >"$WORK/cmd.txt"
  echo "$status"
}

log_has() {
  local file=$1 line content
  shift
  [ -s "$file" ] || fail "no log at $file"
  content=$(tr -d '\r' <"$file")
  for line in "$@"; do
    grep -qF -- "$line" <<<"$content" || fail "the log $file lacks \"$line\":
$(grep -v '^    [+-] ' <<<"$content")"
  done
  ! grep -qF -- "$password" <<<"$content" || fail "the log $file holds the password"
}

# 1. /VERYSILENT from cmd, then /CHECK with the log in its default place.
database=$(new_database verysilent "$three_old_rows")
install_orvanto "$WORK/Orvanto" verysilent
status=$(in_cmd "$WORK/Orvanto" AggiornaComuni.exe /VERYSILENT "/LOG=$(windows_path "$WORK/log")\\run.log")
[ "$status" = 0 ] || fail "/VERYSILENT ended with $status"
[ "$(rows "$database")" = "$all_rows" ] || fail "after /VERYSILENT COMUNI holds $(rows "$database") rows, not $all_rows"
log_has "$WORK/log/run.log" "Origine del database: 1a: config.ini e Orvanto.exe" "Righe prima: 3" \
  "Righe dopo: $all_rows" "Comuni: $((municipalities - 1)) aggiunti, 2 tolti, 1 cambiati" \
  "Stati esteri: 257 aggiunti, 0 tolti, 0 cambiati" "Esito: aggiornamento completato (codice d'uscita 0)"
status=$(in_cmd "$WORK/Orvanto" AggiornaComuni.exe /check)
[ "$status" = 0 ] || fail "/CHECK after the refresh ended with $status"
log_has "$WORK/Orvanto/AggiornaComuni.log" "Comuni: 0 aggiunti, 0 tolti, 0 cambiati" "(codice d'uscita 0)"

# 2. The batch file that checks ERRORLEVEL, beside the program.
database=$(new_database batch "$three_old_rows
INSERT INTO RIFIUTATI VALUES ('A074');")
install_orvanto "$WORK/batch" batch
cp "$docs/aggiorna-comuni.bat" "$WORK/batch/"
status=$(in_cmd "$WORK/batch" aggiorna-comuni.bat)
[ "$status" = 1 ] || fail "aggiorna-comuni.bat ended with $status, not the program's 1"
grep -qF "COMUNI aggiornata, ma alcuni comuni sono stati rifiutati" "$WORK/cmd.txt" ||
  fail "aggiorna-comuni.bat said: $(cat "$WORK/cmd.txt")"
log_has "$WORK/batch/AggiornaComuni.log" "A074 AGLIE': " "riga rifiutata" "(codice d'uscita 1)"
[ "$(rows "$database")" = $((all_rows - 1)) ] || fail "after the batch file COMUNI holds $(rows "$database") rows"

# 3. The Group Policy start-up script, as it is, on C:\Zorv\Orvanto.
database=$(new_database startup "$three_old_rows")
install_orvanto "$zorv/Orvanto" startup
script=$(windows_path "$docs/avvio-criteri-di-gruppo.bat")
status=$(in_cmd "$WORK" "$script")
[ "$status" = 0 ] || fail "the start-up script ended with $status"
[ "$(rows "$database")" = "$all_rows" ] || fail "after the start-up script COMUNI holds $(rows "$database") rows"
log_has "$program_data/AggiornaComuni.log" "(codice d'uscita 0)"
[ -s "$program_data/aggiornato-1.0.txt" ] || fail "the start-up script left no mark"
isql "$database" <<<"DELETE FROM COMUNI; COMMIT;" >/dev/null
status=$(in_cmd "$WORK" "$script")
[ "$status" = 0 ] && [ "$(rows "$database")" = 0 ] || fail "the start-up script ran the program again"

# 4. The usage on cmd's output, and a bad switch.
program="$(windows_path "$WORK/Orvanto")\\AggiornaComuni.exe"
status=$(in_cmd "$WORK" "$program" "/?")
list="Elenco comuni: $(sed -n 's/^source=//p' "$here/../../data/comuni-source.txt"), $(sed -n 's/^date=//p' \
  "$here/../../data/comuni-source.txt"), $municipalities"
[ "$status" = 0 ] && grep -qF "/VERYSILENT" "$WORK/cmd.txt" && grep -qF "DefaultDatabasePassword" "$WORK/cmd.txt" &&
  grep -qF "$list" "$WORK/cmd.txt" || fail "/? ended with $status and wrote: $(cat "$WORK/cmd.txt")"
status=$(in_cmd "$WORK" "$program" /VERYSILENT /NONESISTE)
[ "$status" = 5 ] && grep -qF "/NONESISTE" "$WORK/cmd.err" "$WORK/cmd.out" ||
  fail "a bad switch ended with $status: $(cat "$WORK/cmd.out" "$WORK/cmd.err")"
# Rollout tools keep what the program writes: an argument that names a
# password, whatever its prefix (an en dash pasted from a document too), is
# named alone, and nothing is done.
database=$(new_database password "$three_old_rows")
for argument in /Pwd:Sekr3t -PASSWORD=Sekr3t PASSWORD=Sekr3t '\PASSWORD=Sekr3t' $'\xe2\x80\x93PASSWORD=Sekr3t'; do
  name=${argument%%[=:]*}
  letters=$(sed 's/^[^A-Za-z]*//' <<<"$name")
  status=$(in_cmd "$WORK" "$program" /VERYSILENT "/DATABASE=$database" "/LOG=$(windows_path "$WORK/password")\\run.log" \
    "$argument")
  told_text=$(cat "$WORK/cmd.out" "$WORK/cmd.err" | tr -d '\r')
  [ "$status" = 5 ] && LC_ALL=C grep -qE "Argomento non ammesso: [^ ]*$letters\$" <<<"$told_text" &&
    grep -qF DefaultDatabasePassword <<<"$told_text" || fail "$argument ended with $status: $told_text"
  ! grep -rqF Sekr3t "$WORK/cmd.out" "$WORK/cmd.err" "$WORK/Orvanto" || fail "$name repeated the secret"
  [ ! -e "$WORK/password" ] || fail "$name: a bad command line wrote a log"
done
[ "$(rows "$database")" = 3 ] || fail "a command line naming a password changed COMUNI"
# The program itself named as the log (over 1 MB): neither moved aside nor written.
cp "$WORK/Orvanto/AggiornaComuni.exe" "$WORK/program.copy"
status=$(in_cmd "$WORK/Orvanto" AggiornaComuni.exe /CHECK /LOG=AggiornaComuni.exe)
# (Windows itself may also refuse to open a running program for writing.)
[ "$status" = 0 ] && grep -qF "registro non scritto: AggiornaComuni.exe: " "$WORK/cmd.err" "$WORK/cmd.out" ||
  fail "/LOG naming the program ended with $status: $(cat "$WORK/cmd.out" "$WORK/cmd.err")"
cmp -s "$WORK/Orvanto/AggiornaComuni.exe" "$WORK/program.copy" && [ ! -e "$WORK/Orvanto/AggiornaComuni.1.exe" ] ||
  fail "/LOG naming the program changed it"
[ "$(stat -c %s "$WORK/program.copy")" -ge $((1024 * 1024)) ] || fail "the program is under 1 MB: the case proves nothing"

# A bad command line's message quotes the arguments as typed: in the code
# page into a file or a pipe, and on cmd's console (on a terminal, which
# shows UTF-8). An argument that is no switch ("città"), and a path with
# letters outside the code page, which the message names.
# told HOW ARGUMENTS...: what the program says, as UTF-8, when cmd starts it
# with its standard error into a file, into a pipe, or on the console.
told() {
  local how=$1 line="AggiornaComuni.exe ${*:2}"
  case "$how" in
  file)
    # The file is removed first: an earlier case's text left in it must not
    # stand for this one's. cmd makes it before it starts the program; where
    # it is missing, cmd itself didn't run (seen once, under emulation, with
    # no trace), and it is asked once more, saying so.
    local attempt
    for attempt in 1 2; do
      rm -f "$WORK/Orvanto/told.txt"
      (cd "$WORK/Orvanto" && LC_ALL=C.UTF-8 wine cmd /c "$line 2>told.txt") >"$WORK/told.wine" 2>&1 || true
      [ -e "$WORK/Orvanto/told.txt" ] && break
      echo "cmd made no told.txt for \"$line\" (try $attempt of 2): $(tail -n 5 "$WORK/told.wine")" >&2
    done
    [ -e "$WORK/Orvanto/told.txt" ] || fail "cmd never ran \"$line 2>told.txt\""
    iconv -f CP1252 -t UTF-8 "$WORK/Orvanto/told.txt" ;;
  pipe)
    (cd "$WORK/Orvanto" && { LC_ALL=C.UTF-8 wine cmd /c "$line" 2>&1 >/dev/null || true; }) |
      iconv -f CP1252 -t UTF-8 ;;
  console)
    # The console wraps its lines at 80 columns: they are joined again.
    (cd "$WORK/Orvanto" && { LC_ALL=C.UTF-8 timeout "$(bound 60)" script -qec "wine cmd /c '$line'" /dev/null </dev/null || true; }) |
      sed 's/\x1b\[[0-9;?]*[A-Za-z]//g' | tr -d '\r\n' ;;
  esac | tr -d '\r'
}
for how in file pipe console; do
  text=$(told "$how" /VERYSILENT città)
  grep -qF "Argomento non previsto: città" <<<"$text" || fail "the argument città, told to the $how, reads: $text"
  # An en dash pasted before a password switch: the argument is named, not
  # quoted, and no letter of it is taken for a path's.
  text=$(told "$how" /VERYSILENT $'\xe2\x80\x93PASSWORD=Sekr3tE')
  grep -qE "Argomento non ammesso: [^ ]*PASSWORD($|La password)" <<<"$text" && ! grep -qF Sekr3t <<<"$text" &&
    ! grep -qF "lettera non ammessa" <<<"$text" || fail "an en dash before PASSWORD, told to the $how, reads: $text"
  text=$(told "$how" /VERYSILENT "/DATABASE=Łódź.fdb")
  grep -qF "(qui tra < >: /DATABASE=<U+0141>ód<U+017A>.fdb)" <<<"$text" ||
    fail "a path outside the code page, told to the $how, reads: $text"
done

# 5. /SILENT: the window shows, no box waits, and it closes by itself.
database=$(new_database silent "$three_old_rows")
install_orvanto "$WORK/silent" silent
(cd "$WORK/silent" && exec wine AggiornaComuni.exe /SILENT) >"$WORK/silent.out" 2>&1 &
PROGRAM_PID=$!
saw_window=0
while kill -0 "$PROGRAM_PID" 2>/dev/null; do
  [ -n "$(x_window "$MAIN_TITLE")" ] && saw_window=1
  [ -z "$(x_window "$BOX_TITLE")" ] || fail "/SILENT showed a box"
  sleep 0.05
done
wait_exit 1 || fail "/SILENT ended with $?"
[ "$saw_window" = 1 ] || fail "/SILENT showed no window"
[ "$(rows "$database")" = "$all_rows" ] || fail "after /SILENT COMUNI holds $(rows "$database") rows"
log_has "$WORK/silent/AggiornaComuni.log" "  Aggiornamento Completato" "(codice d'uscita 0)"

echo "unattended: /VERYSILENT from cmd refreshed $all_rows rows with no window and exit code 0, /CHECK 0; aggiorna-comuni.bat passed on 1; the start-up script refreshed once; /? wrote the usage; a bad switch 5, a password-named argument (any prefix) without its value, \"città\" quoted as typed in a file, a pipe and the console; /LOG naming the program left it whole; /SILENT closed by itself"
