#!/usr/bin/env bash
# The program started with switches, as a deployment tool, cron or a person
# over SSH starts it: with no display (DISPLAY unset, no Qt platform named),
# against databases on the loopback server. Each case is one real situation;
# it checks the exit code, what the table holds afterwards, and the run's log,
# which never holds a password.
# Usage: unattended-run.sh CASE PROGRAM SERVER_DIR
#   CASE: complete, refused-municipality, no-installation, wrong-password,
#         refused-foreign-state, narrow-cap, every-municipality-refused, no-display,
#         most-municipalities-refused, trigger-discards-rows, view-over-cascade, view-with-triggers,
#         unreadable-settings, bad-switch, password-argument, repeated-switch, check-current,
#         check-old, check-without-table, delete-trigger, log-content, unwritable-log,
#         log-is-database, log-fifo, log-stdout, log-disk-full (needs root, else exit 77),
#         forged-line, help, cron-line, january-2024-table,
#         silent (this one inside tools/with-x-server.sh)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
case_name=$1
PROGRAM=$2
server=$3
WORK=$(mktemp -d /tmp/ac-e2e-XXXXXX)
trap 'rm -rf "$WORK"' EXIT
source "$here/common.sh"

endpoint=$(cat "$server/endpoint")
password=$(cat "$server/password")
municipalities=$(wc -l < "$here/../../data/comuni.csv")
# The list the program carries, as its usage and its log name it.
list_origin="$(sed -n 's/^source=//p' "$here/../../data/comuni-source.txt"), $(sed -n 's/^date=//p' \
  "$here/../../data/comuni-source.txt"), $municipalities"
all_rows=$((municipalities + 257))
log="$WORK/log/run.log"

# The program in its folder, logging in with the server's password as its default.
install_program
printf '[Impostazioni]\nDefaultDatabasePassword=%s\n' "$password" > "$WORK/prog/AggiornaComuni.ini"
program="$WORK/prog/$(basename "$PROGRAM")"
mkdir -p "$WORK/cwd" "$WORK/home"

# new_database NAME [SQL]: a database with COMUNI and the refusing trigger
# (table RIFIUTATI lists the codes it refuses); prints its connection string.
new_database() {
  local path="$WORK/data/$1.fdb"
  { cat "$here/../fixtures/refusing-trigger.sql"; echo "${2:-}"; } | create_database "$server" "$path"
  echo "$endpoint:$path"
}

# Three old rows: a real code (A001, ABANO TERME) under another name, and two
# codes the list doesn't have.
three_old_rows="INSERT INTO COMUNI VALUES ('A001', 'PD', 'ABANO VECCHIA', '35031', NULL);
INSERT INTO COMUNI VALUES ('X998', 'XX', 'SPARITO', '00000', NULL);
INSERT INTO COMUNI VALUES ('X999', 'XX', 'SCOMPARSO', NULL, NULL);"

# value DATABASE SELECT: the single value the select gives.
value() {
  echo "select 'VALUE=' || ($2) from RDB\$DATABASE;" |
    isql-fb -q -user SYSDBA -password "$password" "$1" | sed -n 's/.*VALUE=\(.*\)/\1/p' | sed 's/ *$//'
}

# run EXPECTED_CODE ARGUMENTS...: the program from $WORK/cwd with no display;
# fails unless it ends with EXPECTED_CODE within 120 s.
run() {
  local expected=$1 status=0
  shift
  (cd "$WORK/cwd" && exec env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u XDG_STATE_HOME HOME="$WORK/home" \
    timeout 120 "$program" "$@") >"$WORK/stdout" 2>"$WORK/stderr" || status=$?
  [ "$status" = "$expected" ] || fail "exit code $status, expected $expected; stderr: $(cat "$WORK/stderr")"
}

# The log holds every line given (fixed strings) and no password.
log_has() {
  local file=$1 line
  shift
  [ -s "$file" ] || fail "no log at $file"
  for line in "$@"; do
    grep -qF -- "$line" "$file" || fail "the log lacks \"$line\":
$(grep -v '^    [+-] ' "$file")"
  done
}
no_password_in_logs() {
  local secret
  for secret in "$password" "$@"; do
    ! grep -rsqF -- "$secret" "$WORK/log" "$WORK/home" "$WORK/cwd" || fail "a log holds a password"
  done
}

case "$case_name" in
complete)
  # An Orvanto installation found from the current folder (source 1a); the
  # log's default place is $XDG_STATE_HOME/aggiornacomuni/.
  database=$(new_database complete "$three_old_rows")
  : > "$WORK/cwd/Orvanto.exe"
  : > "$WORK/cwd/config.ini"
  printf '[Database]\nhost=%s\nFile=%s\nuser=SYSDBA\npwd=%s\n' "$endpoint" "$WORK/data/complete.fdb" "$password" \
    > "$WORK/prog/config.ini"
  (cd "$WORK/cwd" && exec env -u DISPLAY -u QT_QPA_PLATFORM XDG_STATE_HOME="$WORK/log/state" \
    timeout 120 "$program" --verysilent) || fail "exit code $?, expected 0"
  [ "$(value "$database" "select count(*) from COMUNI")" = "$all_rows" ] || fail "COMUNI isn't refreshed"
  # The settings file read is the program folder's, whichever folder it was started from.
  log_has "$WORK/log/state/aggiornacomuni/aggiornacomuni.log" "Origine del database: 1a: config.ini e Orvanto.exe" \
    "Impostazioni lette da: $WORK/prog/config.ini" \
    "Righe prima: 3" "Righe dopo: $all_rows" "Esito: aggiornamento completato (codice d'uscita 0)"
  no_password_in_logs
  echo "complete: exit 0, $all_rows rows, logged in \$XDG_STATE_HOME"
  ;;
refused-municipality)
  database=$(new_database refused "INSERT INTO RIFIUTATI VALUES ('A074');")
  run 1 --verysilent "--database=$database" "--log=$log"
  [ "$(value "$database" "select count(*) from COMUNI")" = $((all_rows - 1)) ] || fail "not every other row went in"
  log_has "$log" "Comuni rifiutati dal database (1):" "  A074 AGLIE': " "riga rifiutata" \
    "Esito: aggiornamento completato, comuni rifiutati dal database: 1 (codice d'uscita 1)"
  no_password_in_logs
  echo "refused municipality: exit 1, A074 named in the log with the server's reason"
  ;;
unwritable-log)
  # A file stands where the log's folder should be: the refresh goes on, and
  # the exit code still tells its outcome.
  database=$(new_database unwritable "$three_old_rows")
  mkdir -p "$WORK/log"
  : > "$WORK/log/file"
  run 0 --verysilent "--database=$database" "--log=$WORK/log/file/run.log"
  [ "$(value "$database" "select count(*) from COMUNI")" = "$all_rows" ] || fail "COMUNI isn't refreshed"
  grep -qF "registro non scritto: $WORK/log/file/run.log" "$WORK/stderr" || fail "nothing says the log wasn't written"
  echo "unwritable log: refreshed all the same, exit 0, and standard error says so"
  ;;
log-is-database)
  # A slip in a script, --log=$DB: the database, over 1 MB after the refresh,
  # is neither renamed nor written, and stays whole and usable.
  database=$(new_database logdb "$three_old_rows")
  path="$WORK/data/logdb.fdb"
  run 0 --verysilent "--database=$database" "--log=$path"
  grep -qF "registro non scritto: $path: un altro file" "$WORK/stderr" ||
    fail "standard error doesn't say why the log wasn't written: $(cat "$WORK/stderr")"
  [ "$(stat -c %s "$path")" -ge $((1024 * 1024)) ] || fail "the database is under 1 MB: the case proves nothing"
  [ ! -e "$WORK/data/logdb.1.fdb" ] || fail "the database was moved aside as an old log"
  [ "$(value "$database" "select count(*) from COMUNI")" = "$all_rows" ] || fail "the database doesn't open whole"
  run 0 --check "--database=$database" "--log=$log"
  echo "log is the database: exit 0, the database whole and current, standard error says why"
  ;;
log-fifo)
  # A FIFO nobody reads: the run ends (the script's time-out only bounds a
  # fault) with the outcome's code.
  database=$(new_database fifo "$three_old_rows")
  mkdir -p "$WORK/log"
  mkfifo "$WORK/log/fifo"
  run 0 --verysilent "--database=$database" "--log=$WORK/log/fifo"
  grep -qF "registro non scritto: $WORK/log/fifo: una FIFO" "$WORK/stderr" ||
    fail "standard error doesn't say why the log wasn't written: $(cat "$WORK/stderr")"
  [ "$(value "$database" "select count(*) from COMUNI")" = "$all_rows" ] || fail "COMUNI isn't refreshed"
  echo "log is a FIFO with no reader: the run ended, exit 0"
  ;;
log-stdout)
  # --log=/dev/stdout into a pipe that closes early: the outcome's code, not
  # a death by SIGPIPE (141).
  database=$(new_database stdout "$three_old_rows")
  set +e
  (cd "$WORK/cwd" && exec env -u DISPLAY -u QT_QPA_PLATFORM HOME="$WORK/home" \
    timeout 120 "$program" --verysilent "--database=$database" --log=/dev/stdout 2>"$WORK/stderr") |
    head -3 >"$WORK/stdout"
  status=${PIPESTATUS[0]}
  set -e
  [ "$status" = 0 ] || fail "exit code $status, expected 0; stderr: $(cat "$WORK/stderr")"
  grep -qF "registro non scritto: /dev/stdout: " "$WORK/stderr" || fail "standard error doesn't say why"
  [ "$(value "$database" "select count(*) from COMUNI")" = "$all_rows" ] || fail "COMUNI isn't refreshed"
  echo "log on standard output into head -3: exit 0, standard error says why it isn't written there"
  ;;
log-disk-full)
  # The log on a disk with 4 KB free, less than the block: the refresh and its
  # exit code are the same, standard error says the block is cut off, and
  # once there is room the next block begins a line of its own, where a
  # search for the blocks' first lines finds it.
  [ "$(id -u)" = 0 ] || { echo "log disk full: mounting a small file system needs root; skipped"; exit 77; }
  disk="$WORK/disk"
  mkdir -p "$disk"
  mount -t tmpfs -o size=4k,mode=0755 tmpfs "$disk" ||
    { echo "log disk full: can't mount a tmpfs here; skipped"; exit 77; }
  trap 'umount -l "$disk"; rm -rf "$WORK"' EXIT
  # The disk is one page; an earlier block of about 1 KB leaves 3 KB of it.
  { printf '==== AggiornaComuni 0.9 ====\nMessaggi:\n'
    for i in $(seq 60); do printf '  messaggio %02d\n' "$i"; done
    printf "Esito: aggiornamento completato (codice d'uscita 0)\nFine: 2026-01-01 00:00:00\n\n"; } > "$disk/run.log"
  room=$((4096 - $(stat -c %s "$disk/run.log")))
  database=$(new_database diskfull "$three_old_rows")
  run 0 --verysilent "--database=$database" "--log=$disk/run.log"
  [ "$(value "$database" "select count(*) from COMUNI")" = "$all_rows" ] || fail "COMUNI isn't refreshed"
  [ "$(value "$database" "select count(*) from RIFIUTATI")" = 0 ] || fail "table RIFIUTATI changed"
  grep -qF "registro scritto solo in parte: $disk/run.log: scrittura non riuscita: No space left on device (scritti $room byte su " \
    "$WORK/stderr" || fail "standard error doesn't say the block is cut off: $(cat "$WORK/stderr")"
  [ "$(grep -c '^Esito: ' "$disk/run.log")" = 1 ] || fail "the cut block has its outcome"
  [ "$(tail -c 1 "$disk/run.log" | od -An -c | tr -d ' ')" != '\n' ] || fail "the block wasn't cut mid-line"
  mount -o remount,size=64k "$disk"
  run 0 --verysilent "--database=$database" "--log=$disk/run.log"
  [ "$(value "$database" "select count(*) from COMUNI")" = "$all_rows" ] || fail "COMUNI isn't refreshed again"
  [ ! -s "$WORK/stderr" ] || fail "the second run said: $(cat "$WORK/stderr")"
  [ "$(grep -c '^==== AggiornaComuni ' "$disk/run.log")" = 3 ] &&
    [ "$(grep -o '==== AggiornaComuni ' "$disk/run.log" | wc -l)" = 3 ] ||
    fail "a block doesn't begin a line of its own:
$(grep -v '^    [+-] ' "$disk/run.log")"
  [ "$(grep -c '^Esito: ' "$disk/run.log")" = 2 ] && [ "$(grep -v "^$" "$disk/run.log" | tail -n 1 | cut -c 1-6)" = "Fine: " ] ||
    fail "the second block isn't whole"
  log_has "$disk/run.log" "Esito: aggiornamento completato (codice d'uscita 0)" "  Comuni: 0 aggiunti, 0 tolti, 0 cambiati"
  no_password_in_logs
  echo "log disk full: exit 0 twice, the cut block said on standard error, the next block on a line of its own"
  ;;
forged-line)
  # A newline inside an argument writes no line of its own: no forged outcome
  # above the real one.
  forged=$'x\nEsito: aggiornamento completato (codice d\'uscita 0)'
  run 3 --verysilent "--database=$forged" "--log=$log"
  [ "$(grep -c '^Esito: ' "$log")" = 1 ] || fail "the log has a forged line:
$(cat "$log")"
  log_has "$log" "Riga di comando: --verysilent \"--database=x\\nEsito: aggiornamento completato" \
    "Esito: il database non si raggiunge o non si apre (codice d'uscita 3)"
  echo "forged line: the newline shown as \\n, one outcome in the log (exit 3)"
  ;;
no-installation)
  # No config.ini anywhere, no --database: the log goes to ~/.local/state.
  run 2 --verysilent
  log_has "$WORK/home/.local/state/aggiornacomuni/aggiornacomuni.log" \
    "Esito: nessuna installazione trovata e nessun database indicato (codice d'uscita 2)"
  echo "no installation: exit 2, logged in ~/.local/state"
  ;;
wrong-password)
  database=$(new_database wrong "$three_old_rows")
  wrong="sbagliata$RANDOM"
  printf '[Impostazioni]\nDefaultDatabasePassword=%s\n' "$wrong" > "$WORK/prog/AggiornaComuni.ini"
  run 3 --verysilent "--database=$database" "--log=$log"
  [ "$(value "$database" "select count(*) from COMUNI")" = 3 ] || fail "the table changed"
  log_has "$log" "Messaggi:" "Database di configurazione non trovato! Selezionare il Database Manualmente." \
    "Motivo: " "password" "(codice d'uscita 3)"
  no_password_in_logs "$wrong"
  echo "wrong password: exit 3, the server's reason logged without the password"
  ;;
refused-foreign-state)
  database=$(new_database foreign "$three_old_rows
INSERT INTO RIFIUTATI VALUES ('Z337');")
  run 4 --verysilent "--database=$database" "--log=$log"
  [ "$(value "$database" "select count(*) from COMUNI")" = 3 ] &&
    [ "$(value "$database" "select COMUNE from COMUNI where CODICE = 'A001'")" = "ABANO VECCHIA" ] ||
    fail "the refused refresh changed the table"
  log_has "$log" "[errore] " "riga rifiutata" \
    "Esito: aggiornamento non riuscito: la tabella COMUNI conserva le righe che aveva (codice d'uscita 4)"
  ! grep -q "^Modifiche" "$log" || fail "a failed refresh lists changes"
  no_password_in_logs
  echo "refused foreign state: exit 4, the old rows kept"
  ;;
narrow-cap)
  # Every municipality's postal code has 5 characters: a CAP of 4 would refuse
  # each of them, so the refresh ends before it deletes anything.
  database=$(new_database narrow "DROP TABLE COMUNI;
COMMIT;
CREATE TABLE COMUNI (CODICE VARCHAR(4) NOT NULL PRIMARY KEY, PROVINCIA VARCHAR(2),
  COMUNE VARCHAR(35), CAP VARCHAR(4), PREFISSO VARCHAR(6));
COMMIT;
INSERT INTO COMUNI VALUES ('A001', 'PD', 'ABANO VECCHIA', '3503', NULL);
INSERT INTO COMUNI VALUES ('X998', 'XX', 'SPARITO', '0000', NULL);
INSERT INTO COMUNI VALUES ('X999', 'XX', 'SCOMPARSO', NULL, NULL);")
  run 4 --verysilent "--database=$database" "--log=$log"
  [ "$(value "$database" "select count(*) from COMUNI")" = 3 ] || fail "the table changed"
  log_has "$log" "La colonna CAP della tabella COMUNI deve contenere almeno 5 caratteri (ne contiene 4)" \
    "(codice d'uscita 4)"
  echo "narrow CAP: exit 4 before the delete, the old rows kept, the width named"
  ;;
every-municipality-refused)
  # A check no municipality passes: the table refuses the list, not rows of
  # it, and a table left with the foreign states only is never committed.
  database=$(new_database everyone "$three_old_rows
ALTER TABLE COMUNI ADD CONSTRAINT SOLO_ESTERI CHECK (PROVINCIA = 'EE' OR CODICE STARTING WITH 'X');")
  run 4 --verysilent "--database=$database" "--log=$log"
  [ "$(value "$database" "select count(*) from COMUNI")" = 3 ] &&
    [ "$(value "$database" "select COMUNE from COMUNI where CODICE = 'A001'")" = "ABANO VECCHIA" ] ||
    fail "a refresh that lost every municipality changed the table"
  log_has "$log" "Il database ha rifiutato $municipalities comuni su $municipalities, più di $((municipalities / 100)) (l'1 %)" \
    "SOLO_ESTERI" \
    "Esito: aggiornamento non riuscito: la tabella COMUNI conserva le righe che aveva (codice d'uscita 4)"
  echo "every municipality refused: exit 4, rolled back, the old rows kept"
  ;;
most-municipalities-refused)
  # A check only the municipalities of one province and the foreign states
  # pass, on a full table: the table refuses the list, and it keeps its rows.
  database=$(new_database most)
  run 0 --verysilent "--database=$database"
  echo "ALTER TABLE COMUNI ADD CONSTRAINT SOLO_PD CHECK (PROVINCIA IN ('PD', 'EE'));" |
    isql-fb -q -user SYSDBA -password "$password" "$database" || fail "the check wasn't added"
  refused=$(awk -F';' '$3 != "PD"' "$here/../../data/comuni.csv" | wc -l)
  run 4 --verysilent "--database=$database" "--log=$log"
  [ "$(value "$database" "select count(*) from COMUNI")" = "$all_rows" ] &&
    [ "$(value "$database" "select count(*) from COMUNI where PROVINCIA = 'PD'")" = $((municipalities - refused)) ] ||
    fail "a refresh the table refused changed it"
  log_has "$log" "Il database ha rifiutato $refused comuni su $municipalities, più di $((municipalities / 100)) (l'1 %)" \
    "SOLO_PD" "Esito: aggiornamento non riuscito: la tabella COMUNI conserva le righe che aveva (codice d'uscita 4)"
  echo "most municipalities refused: exit 4, the $all_rows rows kept"
  ;;
trigger-discards-rows)
  # An insert trigger that throws away each foreign state and each code
  # beginning with B: the table doesn't hold what was written, and is rolled back.
  database=$(new_database discards "$three_old_rows
SET TERM ^ ;
CREATE TRIGGER SCARTA_RIGHE FOR COMUNI AFTER INSERT AS
BEGIN
  IF (NEW.PROVINCIA = 'EE' OR NEW.CODICE STARTING WITH 'B') THEN DELETE FROM COMUNI WHERE CODICE = NEW.CODICE;
END^
SET TERM ; ^")
  discarded=$(( 257 + $(awk -F';' '$7 ~ /^B/' "$here/../../data/comuni.csv" | wc -l) ))
  run 4 --verysilent "--database=$database" "--log=$log"
  [ "$(value "$database" "select count(*) from COMUNI")" = 3 ] &&
    [ "$(value "$database" "select COMUNE from COMUNI where CODICE = 'A001'")" = "ABANO VECCHIA" ] ||
    fail "a table that lost rows after the writing was committed"
  log_has "$log" "la tabella COMUNI non contiene quello che l'aggiornamento ha scritto: $discarded righe differiscono" \
    "(trigger attivi all'inserimento o alla modifica: COMUNI_RIFIUTA, SCARTA_RIGHE)" \
    "Esito: aggiornamento non riuscito: la tabella COMUNI conserva le righe che aveva (codice d'uscita 4)"
  echo "a trigger discarding rows: exit 4, $discarded rows named as differing, the old rows kept"
  ;;
view-over-cascade)
  # COMUNI a view over COMUNI_T, which CLIENTI references with ON DELETE
  # CASCADE: the check follows the view to its table, and no client goes.
  path="$WORK/data/view.fdb"
  create_database "$server" "$path" <<'SQL'
DROP TABLE COMUNI;
COMMIT;
CREATE TABLE COMUNI_T (CODICE VARCHAR(4) NOT NULL PRIMARY KEY, PROVINCIA VARCHAR(2), COMUNE VARCHAR(35),
  CAP VARCHAR(5), PREFISSO VARCHAR(6));
CREATE VIEW COMUNI AS SELECT CODICE, PROVINCIA, COMUNE, CAP, PREFISSO FROM COMUNI_T;
CREATE TABLE CLIENTI (ID INTEGER NOT NULL PRIMARY KEY, COMUNE VARCHAR(4) REFERENCES COMUNI_T (CODICE) ON DELETE CASCADE);
SET TERM ^ ;
CREATE TRIGGER COMUNI_T_BD FOR COMUNI_T BEFORE DELETE AS BEGIN END^
SET TERM ; ^
INSERT INTO COMUNI_T VALUES ('A001', 'PD', 'ABANO VECCHIA', '35031', NULL);
INSERT INTO COMUNI_T VALUES ('H501', 'RM', 'ROMA', '00100', NULL);
INSERT INTO CLIENTI VALUES (1, 'A001');
INSERT INTO CLIENTI VALUES (2, 'H501');
SQL
  database="$endpoint:$path"
  run 4 --verysilent "--database=$database" "--log=$log"
  [ "$(value "$database" "select count(*) from CLIENTI")" = 2 ] && [ "$(value "$database" "select count(*) from COMUNI_T")" = 2 ] ||
    fail "the refresh of the view lost rows of CLIENTI or COMUNI_T"
  log_has "$log" "La tabella CLIENTI ha 2 righe collegate alla tabella COMUNI_T: l'aggiornamento le cancellerebbe" \
    "trigger attivo alla cancellazione delle righe (COMUNI_T_BD)" \
    "Esito: aggiornamento non riuscito: la tabella COMUNI conserva le righe che aveva (codice d'uscita 4)"
  echo "a view over a cascade: exit 4, CLIENTI kept, COMUNI_T's delete trigger named"
  ;;
view-with-triggers)
  # A view with triggers of its own: what its delete does nobody can tell.
  path="$WORK/data/viewtriggers.fdb"
  create_database "$server" "$path" <<'SQL'
DROP TABLE COMUNI;
COMMIT;
CREATE TABLE COMUNI_T (CODICE VARCHAR(4) NOT NULL PRIMARY KEY, PROVINCIA VARCHAR(2), COMUNE VARCHAR(35),
  CAP VARCHAR(5), PREFISSO VARCHAR(6));
CREATE TABLE ALTRO (N INTEGER);
CREATE VIEW COMUNI AS SELECT CODICE, PROVINCIA, COMUNE, CAP, PREFISSO FROM COMUNI_T;
SET TERM ^ ;
CREATE TRIGGER COMUNI_VD FOR COMUNI BEFORE DELETE AS BEGIN DELETE FROM ALTRO; DELETE FROM COMUNI_T WHERE CODICE = OLD.CODICE; END^
SET TERM ; ^
INSERT INTO COMUNI_T VALUES ('A001', 'PD', 'ABANO VECCHIA', '35031', NULL);
INSERT INTO ALTRO VALUES (1);
SQL
  database="$endpoint:$path"
  run 4 --verysilent "--database=$database" "--log=$log"
  [ "$(value "$database" "select count(*) from ALTRO")" = 1 ] && [ "$(value "$database" "select count(*) from COMUNI_T")" = 1 ] ||
    fail "the refresh of a view with triggers changed a table"
  log_has "$log" "La tabella COMUNI è una vista con trigger propri (COMUNI_VD)" \
    "Esito: aggiornamento non riuscito: la tabella COMUNI conserva le righe che aveva (codice d'uscita 4)"
  echo "a view with triggers of its own: exit 4, refused before the delete, naming COMUNI_VD"
  ;;
no-display)
  # Asked for a window where there is no display: said on standard error,
  # logged, its own exit code, and no core file left in the folder.
  database=$(new_database nodisplay "$three_old_rows")
  run 7 --silent "--database=$database" "--log=$log"
  grep -qF "la finestra non si può mostrare" "$WORK/stderr" || fail "nothing says why: $(cat "$WORK/stderr")"
  log_has "$log" "Esito: la finestra non si può mostrare (codice d'uscita 7)"
  # A display named but not there: Qt itself gives up.
  (cd "$WORK/cwd" && exec env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY=:59999 HOME="$WORK/home" \
    timeout 120 "$program") >"$WORK/stdout" 2>"$WORK/stderr" && status=0 || status=$?
  [ "$status" = 7 ] || fail "with an unreachable display: exit code $status, expected 7"
  grep -qF "la finestra non si può mostrare" "$WORK/stderr" || fail "nothing says why: $(cat "$WORK/stderr")"
  ! ls "$WORK/cwd" | grep -q '^core' || fail "a core file was left in the folder"
  [ "$(value "$database" "select count(*) from COMUNI")" = 3 ] || fail "the table changed"
  echo "no display: exit 7 with --silent and without switches, the reason on standard error and in the log"
  ;;
unreadable-settings)
  # AggiornaComuni.ini beside the program, readable by its owner alone, and
  # the run another user's: the password is then the built-in one, and the
  # log names the file and why it couldn't be read.
  [ "$(id -u)" = 0 ] || { echo "unreadable settings: running as another user needs root; not run"; exit 0; }
  database=$(new_database unreadable "$three_old_rows")
  chmod 600 "$WORK/prog/AggiornaComuni.ini"
  chmod 755 "$WORK" "$WORK/prog"
  mkdir -p "$WORK/other"
  chown nobody "$WORK/other"
  status=0
  (cd "$WORK/other" && exec env -u DISPLAY -u XDG_STATE_HOME HOME="$WORK/other" \
    setpriv --reuid=nobody --regid=nogroup --clear-groups timeout 120 "$program" --verysilent \
    "--database=$database" "--log=$WORK/other/run.log") >"$WORK/stdout" 2>"$WORK/stderr" || status=$?
  [ "$status" = 3 ] || fail "exit code $status, expected 3; stderr: $(cat "$WORK/stderr")"
  log_has "$WORK/other/run.log" \
    "Impostazioni del programma: il file $WORK/prog/AggiornaComuni.ini non si legge (Permission denied)" \
    "(codice d'uscita 3)"
  [ "$(value "$database" "select count(*) from COMUNI")" = 3 ] || fail "the table changed"
  echo "unreadable settings: exit 3, the file and the reason in the log"
  ;;
bad-switch)
  # Nothing else happens: no log, not even the one asked for.
  run 5 --verysilent "--log=$log" --nonesiste
  grep -qF -- "--nonesiste" "$WORK/stderr" || fail "the message doesn't name the switch: $(cat "$WORK/stderr")"
  [ ! -e "$log" ] && [ ! -e "$WORK/home/.local" ] || fail "a bad command line wrote a log"
  run 5 --verysilent --password=segreta
  grep -qF "DefaultDatabasePassword" "$WORK/stderr" || fail "a password switch isn't told where the password goes"
  run 5 /VERYSILENT
  # A switch the program doesn't know is named without its value, which may be a secret.
  run 5 --verysilent "--log=$log" "--token=Sekr3t"
  grep -qF -- "Opzione sconosciuta: --token" "$WORK/stderr" || fail "the message doesn't name --token"
  ! grep -rqF Sekr3t "$WORK/stdout" "$WORK/stderr" "$WORK/log" "$WORK/home" || fail "the secret was echoed"
  echo "bad switch: exit 5 and a message naming it, nothing else done; a password switch is refused; an unknown one named without its value"
  ;;
password-argument)
  # However the name is written (a dash, none, an en dash pasted from a
  # document, any case), an argument that names a password is refused by
  # its name alone: the value reaches no output and no log, and nothing is done.
  database=$(new_database password "$three_old_rows")
  for argument in -password=Sekr3t password=Sekr3t $'\xe2\x80\x93password=Sekr3t' -PASSWORD=Sekr3t --passwd=Sekr3t \
    --PWD:Sekr3t --parola=Sekr3t "--password Sekr3t"; do
    name=${argument%%[=: ]*}
    run 5 --verysilent "--database=$database" "--log=$log" "$argument"
    grep -qxF -- "AggiornaComuni: Argomento non ammesso: $name" "$WORK/stderr" ||
      fail "$name isn't named alone: $(cat "$WORK/stderr")"
    grep -qF "DefaultDatabasePassword" "$WORK/stderr" || fail "$name isn't told where the password goes"
    ! grep -rqF Sekr3t "$WORK/stdout" "$WORK/stderr" "$WORK/log" "$WORK/home" "$WORK/cwd" || fail "$name's value was echoed"
    [ ! -e "$log" ] || fail "$name: a bad command line wrote a log"
  done
  [ "$(value "$database" "select count(*) from COMUNI")" = 3 ] || fail "the table changed"
  [ "$(value "$database" "select count(*) from RIFIUTATI")" = 0 ] || fail "table RIFIUTATI changed"
  echo "password argument: exit 5 for each spelling, named alone, the value nowhere"
  ;;
repeated-switch)
  # Two databases, two logs, two users: which one counts isn't left to
  # chance. Nothing is done, not even a log.
  first=$(new_database first "$three_old_rows")
  second=$(new_database second "$three_old_rows")
  for line in "--database=$first --database=$second" "--database=$first --log=$log --log=$WORK/log/other.log" \
    "--database=$first --user=SYSDBA --user=ORVANTO"; do
    read -ra arguments <<<"$line"
    run 5 --verysilent "${arguments[@]}"
    switch=$(printf '%s\n' "${arguments[@]}" | sed 's/=.*//' | sort | uniq -d)
    grep -qF -- "L'opzione $switch compare più di una volta" "$WORK/stderr" ||
      fail "$switch given twice isn't named: $(cat "$WORK/stderr")"
  done
  [ ! -e "$WORK/log" ] && [ ! -e "$WORK/home/.local" ] || fail "a bad command line wrote a log"
  [ "$(value "$first" "select count(*) from COMUNI")" = 3 ] && [ "$(value "$second" "select count(*) from COMUNI")" = 3 ] ||
    fail "a table changed"
  echo "repeated switch: exit 5 for two databases, two logs and two users, each named; nothing done"
  ;;
check-current | check-old)
  if [ "$case_name" = check-current ]; then
    database=$(new_database current)
    run 0 --verysilent "--database=$database" "--log=$WORK/log/refresh.log"
    expected=0 rows=$all_rows counts="Comuni: 0 aggiunti, 0 tolti, 0 cambiati"
  else
    database=$(new_database old "$three_old_rows")
    expected=10 rows=3 counts="Comuni: $((municipalities - 1)) aggiunti, 2 tolti, 1 cambiati"
  fi
  before=$(value "$database" "select count(*) || '/' || max(CODICE) || '/' || max(COMUNE) from COMUNI")
  run "$expected" --check "--database=$database" "--log=$log"
  [ "$(value "$database" "select count(*) from COMUNI")" = "$rows" ] &&
    [ "$(value "$database" "select count(*) || '/' || max(CODICE) || '/' || max(COMUNE) from COMUNI")" = "$before" ] ||
    fail "the check changed the table"
  log_has "$log" "Modifiche che l'aggiornamento porterebbe:" "  $counts" "(codice d'uscita $expected)"
  no_password_in_logs
  echo "$case_name: exit $expected, the table untouched"
  ;;
check-without-table)
  # The program's own words, not the server's, and the check's failure code.
  database=$(new_database notable "DROP TABLE COMUNI;")
  run 4 --check "--database=$database" "--log=$log"
  log_has "$log" "  [errore] Il database non ha la tabella COMUNI." "Esito: controllo non riuscito (codice d'uscita 4)"
  ! grep -q "Table unknown" "$log" || fail "the log gives the server's raw text"
  echo "check without table: exit 4, the program's reason"
  ;;
delete-trigger)
  # A trigger deletes the clients of each municipality deleted: the check and
  # the refresh name it as a warning, and the refresh goes on.
  database=$(new_database trigger "$three_old_rows
CREATE TABLE CLIENTI (ID INTEGER, COMUNE VARCHAR(4));
INSERT INTO CLIENTI VALUES (1, 'A001');
INSERT INTO CLIENTI VALUES (2, 'X998');
INSERT INTO CLIENTI VALUES (3, 'Z000');
SET TERM ^ ;
CREATE TRIGGER COMUNI_CANCELLA_CLIENTI FOR COMUNI AFTER DELETE AS
BEGIN
  DELETE FROM CLIENTI WHERE COMUNE = OLD.CODICE;
END^
SET TERM ; ^")
  warning="Attenzione: la tabella COMUNI ha un trigger attivo alla cancellazione delle righe (COMUNI_CANCELLA_CLIENTI): "
  run 10 --check "--database=$database" "--log=$WORK/log/check.log"
  log_has "$WORK/log/check.log" "${warning}un aggiornamento lo farebbe scattare per ogni riga che cancella"
  [ "$(value "$database" "select count(*) from CLIENTI")" = 3 ] || fail "the check set the trigger off"
  run 0 --verysilent "--database=$database" "--log=$log"
  log_has "$log" "${warning}l'aggiornamento lo fa scattare per ogni riga che cancella, e il programma non sa che cosa faccia" \
    "Esito: aggiornamento completato (codice d'uscita 0)"
  [ "$(value "$database" "select count(*) from COMUNI")" = "$all_rows" ] || fail "COMUNI isn't refreshed"
  [ "$(value "$database" "select count(*) from CLIENTI")" = 1 ] || fail "the trigger didn't do what it does"
  echo "delete trigger: named in the check's log and the refresh's, exit 10 and 0"
  ;;
log-content)
  database=$(new_database content "$three_old_rows")
  run 0 --verysilent "--database=$database" "--log=$log"
  added=$((municipalities - 1 + 257))
  log_has "$log" "Elenco comuni: $list_origin" \
    "Database: $database" "Utente: SYSDBA" "Server: " "Scrittura: a blocchi di righe (EXECUTE BLOCK)" \
    "Righe prima: 3" "Righe dopo: $all_rows" \
    "Modifiche rispetto alla tabella precedente:" \
    "  Comuni: $((municipalities - 1)) aggiunti, 2 tolti, 1 cambiati" "  Stati esteri: 257 aggiunti, 0 tolti, 0 cambiati" \
    "  Codici aggiunti ($added):" "    + A004 | LO | ABBADIA CERRETO | 26834" "    ... e altri $((added - 100))" \
    "    * A001 | COMUNE: \"ABANO VECCHIA\" -> \"ABANO TERME\"" \
    "    - X998 | XX | SPARITO | 00000" "    - X999 | XX | SCOMPARSO"
  # The codes of a kind are listed up to 100; the counts stay whole.
  [ "$(grep -c '^    + ' "$log")" = 100 ] || fail "not the first 100 added codes listed"
  # A second run appends its own block after the first.
  run 0 --verysilent "--database=$database" "--log=$log"
  [ "$(grep -c '^==== AggiornaComuni ' "$log")" = 2 ] || fail "the second run didn't append a block"
  log_has "$log" "  Comuni: 0 aggiunti, 0 tolti, 0 cambiati"
  no_password_in_logs
  echo "log content: 1 changed, 2 removed, $((municipalities - 1)) municipalities and 257 foreign states added, 100 codes listed"
  ;;
help)
  run 0 --help
  grep -qF -- "--verysilent" "$WORK/stdout" && grep -qF "DefaultDatabasePassword" "$WORK/stdout" &&
    grep -qF "Codici d'uscita:" "$WORK/stdout" && grep -qF "Elenco comuni: $list_origin" "$WORK/stdout" ||
    fail "the usage is incomplete: $(cat "$WORK/stdout")"
  echo "help: the usage on standard output with no display"
  ;;
cron-line)
  # The example in docs/unattended, run as cron runs it: a minimal
  # environment, no display, sh. Its places are replaced by this test's.
  database=$(new_database cron "$three_old_rows")
  line=$(grep -v '^#' "$here/../../docs/unattended/aggiornacomuni.cron" | grep -m1 .)
  command=$(printf '%s\n' "$line" | sed -E 's/^([^ ]+ +){5}//' |
    sed -e "s|/opt/aggiornacomuni/AggiornaComuni|$program|" -e "s|dbserver:/srv/firebird/config.fdb|$database|" \
        -e "s|/var/log/aggiornacomuni/|$WORK/log/|")
  env -i HOME="$WORK/home" LOGNAME=root PATH=/usr/bin:/bin SHELL=/bin/sh /bin/sh -c "$command" ||
    fail "the cron line's command ended with $?"
  [ "$(value "$database" "select count(*) from COMUNI")" = "$all_rows" ] || fail "COMUNI isn't refreshed"
  log_has "$WORK/log/aggiornacomuni.log" "(codice d'uscita 0)"
  echo "cron line: refreshed as cron would run it"
  ;;
january-2024-table)
  # A table that a refresh with the list of 22 January 2024 filled (today's
  # refresh, then the rows where that list differs put back): what refreshing
  # it with today's list changes, as a support technician reads it in the log.
  # Sardinia's provinces redrawn (155 municipalities) and three renamings
  # change rows; Castegnero Nanto comes; Castegnero, Nanto and Lirio go.
  provinces=155 names=3
  database=$(new_database january2024)
  run 0 --verysilent "--database=$database" "--log=$WORK/log/today.log"
  { cat "$here/../fixtures/comuni-january-2024.sql"; echo "COMMIT;"; } |
    isql-fb -q -b -user SYSDBA -password "$password" "$database" || fail "the old list wasn't put back"
  [ "$(value "$database" "select count(*) from COMUNI where PROVINCIA = 'SU'")" = 107 ] || fail "no Sud Sardegna in the old table"
  run 0 --verysilent "--database=$database" "--log=$log"
  log_has "$log" "Righe prima: $((all_rows + 2))" "Righe dopo: $all_rows" \
    "  Comuni: 1 aggiunti, 3 tolti, $((provinces + names)) cambiati" "  Stati esteri: 0 aggiunti, 0 tolti, 0 cambiati" \
    "  Codici aggiunti (1):" "    + M439 | VI | CASTEGNERO NANTO | 36024" \
    "  Codici tolti (3):" "    - C056 | VI | CASTEGNERO | 36020" "    - E608 | PV | LIRIO | 27040" "    - F838 | VI | NANTO | 36024" \
    "  Codici cambiati ($((provinces + names))):" "    * A355 | PROVINCIA: \"NU\" -> \"OG\"" \
    "    * B745 | PROVINCIA: \"SU\" -> \"CI\"" "    * E321 | COMUNE: \"IONADI\" -> \"JONADI\"" \
    "    * G015 | PROVINCIA: \"SS\" -> \"OT\"" "    ... e altri $((provinces + names - 100))"
  # Every change listed is a province or a name alone: no postal code moved.
  listed=$(grep '^    \* ' "$log")
  [ "$(grep -c . <<<"$listed")" = 100 ] || fail "not the first 100 changed codes listed"
  ! grep -vE '^    \* [A-Z][0-9]{3} \| (PROVINCIA|COMUNE): "[^"]*" -> "[^"]*"$' <<<"$listed" ||
    fail "a change beyond a province or a name"
  [ "$(value "$database" "select count(*) from COMUNI where PROVINCIA = 'SU'")" = 0 ] &&
    [ "$(value "$database" "select PROVINCIA || ' ' || COMUNE from COMUNI where CODICE = 'L431'")" = "ME TRIPI - ABAKAINON" ] ||
    fail "the table doesn't hold today's list"
  no_password_in_logs
  echo "January 2024 table: $provinces new provinces and $names new names ($((provinces + names)) changed), 1 added, 3 removed"
  ;;
silent)
  # The window shows, with no box waiting, and closes by itself whatever the
  # outcome; the boxes' texts go to the log. Runs inside tools/with-x-server.sh.
  database=$(new_database silent "INSERT INTO RIFIUTATI VALUES ('A074');")
  (cd "$WORK/cwd" && exec timeout 120 "$program" --silent "--database=$database" "--log=$log") &
  pid=$!
  saw_window=0
  while kill -0 "$pid" 2>/dev/null; do
    xdotool search --onlyvisible --name '^Aggiornamento Comuni$' >/dev/null 2>&1 && saw_window=1
    xdotool search --onlyvisible --name '^Aggiornacomuni$' >/dev/null 2>&1 && fail "a box showed"
    sleep 0.05
  done
  status=0
  wait "$pid" || status=$?
  [ "$status" = 1 ] || fail "exit code $status, expected 1"
  [ "$saw_window" = 1 ] || fail "the window never showed"
  log_has "$log" "  A074 AGLIE': " "Messaggi:" "  Aggiornamento Completato" "(codice d'uscita 1)"
  # A failure closes the window too.
  run_status=0
  (cd "$WORK/cwd" && exec timeout 60 "$program" --silent "--database=$database.assente" "--log=$log") || run_status=$?
  [ "$run_status" = 3 ] || fail "a failed connection test ended with $run_status, not 3 by itself"
  (cd "$WORK/cwd" && exec timeout 60 "$program" --silent "--log=$log") || run_status=$?
  [ "$run_status" = 2 ] || fail "with nothing found the window ended with $run_status, not 2 by itself"
  no_password_in_logs
  echo "silent: the window showed, no box waited, and it closed by itself (exit 1, 3 and 2)"
  ;;
*) fail "unknown case $case_name" ;;
esac
