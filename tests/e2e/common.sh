# Shared by the end-to-end tests: they run the built program as a person
# would, in a real X server (Xvfb), and press keys with xdotool.
# Usage: source common.sh; needs PROGRAM (the built executable) and WORK (a temp folder).

fail() { echo "FAIL: $*" >&2; exit 1; }

# Waits for a window whose title is $1; prints its id.
wait_window() {
  local id
  for _ in $(seq 300); do
    id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  return 1
}

# Gives the window the keyboard and presses a key there.
press() {
  xdotool windowfocus --sync "$1" 2>/dev/null || xdotool windowfocus "$1"
  sleep 0.2
  xdotool key "$2"
}

# Waits for process $1 to end; fails after $2 seconds.
wait_exit() {
  for _ in $(seq $(( $2 * 10 ))); do
    kill -0 "$1" 2>/dev/null || { wait "$1"; return $?; }
    sleep 0.1
  done
  kill "$1" 2>/dev/null
  fail "the program did not end within $2 s"
}

# Count of rows in COMUNI of the database at $1 (a path or host/port:path), with isql-fb.
count_rows() {
  echo "select 'ROWS=' || count(*) from COMUNI;" | isql-fb -q ${ISQL_LOGIN:-} "$1" | sed -n 's/.*ROWS=\([0-9]*\).*/\1/p'
}

# The program beside its own folder, as an installation would have it.
install_program() {
  mkdir -p "$WORK/prog"
  cp "$PROGRAM" "$WORK/prog/"
}

# Creates a configuration database on the loopback server: $1 the server's
# folder (endpoint and password), $2 the database's path; table COMUNI, with
# the rows of the SQL on standard input, if any.
create_database() {
  local endpoint password
  endpoint=$(cat "$1/endpoint")
  password=$(cat "$1/password")
  mkdir -p "$(dirname "$2")"
  { cat <<SQL
SET SQL DIALECT 1;
CREATE DATABASE '$endpoint:$2' USER 'SYSDBA' PASSWORD '$password' DEFAULT CHARACTER SET NONE;
CREATE TABLE COMUNI (CODICE VARCHAR(4) NOT NULL PRIMARY KEY, PROVINCIA VARCHAR(2),
  COMUNE VARCHAR(35), CAP VARCHAR(5), PREFISSO VARCHAR(6));
COMMIT;
SQL
    [ -t 0 ] || cat
    echo "COMMIT;"
  } | isql-fb -q -b
}
