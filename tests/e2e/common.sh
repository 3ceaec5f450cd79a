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
