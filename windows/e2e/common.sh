# Shared by the Windows end-to-end tests: they run AggiornaComuni.exe under
# Wine as a person would, in a real X server (Xvfb), press keys and click with
# xdotool, and read what the windows show with window-text.exe (a screen
# reader of sorts, run in the same prefix).
# Usage: source common.sh; needs PROGRAM (the .exe), WINDOW_TEXT (window-text.exe
# for the same Wine), WINEPREFIX and DISPLAY, which run.sh sets up.

MAIN_TITLE='Aggiornamento Comuni'
# Every box is titled after the program's file: "AggiornaComuni.exe" gives "Aggiornacomuni".
BOX_TITLE='Aggiornacomuni'

fail() { echo "FAIL: $*" >&2; exit 1; }

# Every wait below is bounded for a machine of its own. Where everything runs
# several times slower (the emulated PC of tools/test-x86-machine.sh, which
# sets it), AC_WAIT_FACTOR, a whole number, stretches every bound that much.
# A bound only says when to give up; no test asserts how fast anything is.
AC_WAIT_FACTOR=${AC_WAIT_FACTOR:-1}
[[ $AC_WAIT_FACTOR =~ ^[1-9][0-9]*$ ]] || fail "AC_WAIT_FACTOR is a whole number from 1, not \"$AC_WAIT_FACTOR\""
# bound SECONDS: the bound of a wait of SECONDS on a machine of its own.
bound() { echo $(( $1 * AC_WAIT_FACTOR )); }

# A folder of this test's own, removed at its end, with the program stopped.
WORK=$(mktemp -d -t ac-wine-e2e.XXXXXX)
PROGRAM_PID=
end_test() {
  [ -n "$PROGRAM_PID" ] && kill "$PROGRAM_PID" 2>/dev/null
  rm -rf "$WORK"
}
trap end_test EXIT

# The Windows path of a Linux path (Wine's drive Z: is the Linux root).
windows_path() { winepath -w "$1" 2>/dev/null | tr -d '\r'; }

# The Windows process ids of the running programs named $1 ("AggiornaComuni.exe"),
# as wmic lists them, one a line. Where 32-bit Wine is installed, `wine`
# starts Wine's own tools as 32-bit programs, even in a 64-bit prefix: Wine's
# taskkill /im then misses a 64-bit program (it names a process by its
# module list, which a 32-bit process can't read from a 64-bit one), and
# Wine's tasklist prints nothing. wmic lists every process from either side.
# Written to a file or a pipe, its list is UTF-16.
windows_pids() {
  local listed
  listed=$(wine wmic process get Name,ProcessId 2>/dev/null | iconv -f UTF-16 -t UTF-8 | tr -d '\r') ||
    fail "wmic listed no processes"
  awk -v name="$1" 'tolower($1) == tolower(name) { print $2 }' <<<"$listed"
}

# What the windows titled $TITLE show (see window-text.cpp); arguments as
# window-text's, the seconds of --wait and --gone stretched by bound.
window_text() {
  local arguments=("$@")
  case ${arguments[0]:-} in --wait | --gone) arguments[1]=$(bound "${arguments[1]}") ;; esac
  wine "$WINDOW_TEXT" "${arguments[@]}" 2>/dev/null | tr -d '\r'
}

# The text of the first line "$2<TAB>..." in window_text's output $1 ("Edit", "focus", "Static").
field() { printf '%s\n' "$1" | awk -F'\t' -v kind="$2" '$1 == kind { sub(/^[^\t]*\t/, ""); print; exit }'; }

# The text of the box whose window_text output is $1 (its icon is a Static without text).
box_text() { printf '%s\n' "$1" | awk -F'\t' '$1 == "Static" && $2 != "" { print $2; exit }'; }

# Puts the program into folder $1, as an installation has it.
install_program() {
  mkdir -p "$1"
  cp "$PROGRAM" "$1/AggiornaComuni.exe"
}

# Starts the program in folder $2 (default: $1) from folder $1, so $1 is its
# current directory.
start_program() {
  local program
  program=$(realpath "${2:-$1}/AggiornaComuni.exe")
  (cd "$1" && exec wine "$program") >"$WORK/program.log" 2>&1 &
  PROGRAM_PID=$!
}

# Waits for the window titled $1 (up to bound $2 seconds, default 30) and
# prints what it shows; fails with $3 when it doesn't show.
expect_window() {
  window_text --wait "${2:-30}" "$1" || fail "${3:-no window \"$1\"}"
}

# The newest X window titled $1: Wine may keep a closed window's X window
# mapped a moment longer, and a process's later windows have higher ids.
x_window() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | sort -n | tail -1; }

# Gives the window titled $1 the keyboard and presses the keys $2...
# Wine maps a window's X window a moment after Windows calls it visible.
press() {
  local id= tries
  for tries in $(seq $(( $(bound 5) * 10 ))); do
    id=$(x_window "$1")
    [ -z "$id" ] || break
    sleep 0.1
  done
  [ -n "$id" ] || fail "no X window \"$1\" to press keys in"
  shift
  timeout "$(bound 5)" xdotool windowfocus --sync "$id" 2>/dev/null || xdotool windowfocus "$id"
  sleep 0.2
  xdotool key --delay 50 "$@"
}

# Answers the box on screen with Return and waits for it to go. A box that
# shows while the machine is busy may not have the keyboard yet: Return once more.
answer_box() {
  press "$BOX_TITLE" Return
  window_text --gone 5 "$BOX_TITLE" && return 0
  press "$BOX_TITLE" Return
  window_text --gone 10 "$BOX_TITLE" || fail "the box \"$(box_text "$(window_text "$BOX_TITLE")")\" stayed after Return"
}

# Clicks the main window at ($1, $2) of its client area. Wine draws the frame
# itself (no window manager under Xvfb): its border is as wide on the left as
# at the bottom.
click_client() {
  local id client client_width client_height WIDTH HEIGHT
  id=$(x_window "$MAIN_TITLE")
  client=$(window_text "$MAIN_TITLE")
  read -r _ client_width client_height <<<"$(printf '%s\n' "$client" | grep '^client')"
  eval "$(xdotool getwindowgeometry --shell "$id")"
  local border=$(( (WIDTH - client_width) / 2 ))
  xdotool mousemove --window "$id" $(( border + $1 )) $(( HEIGHT - client_height - border + $2 )) click 1
}

# Clicks "..." (at 379, 24, 22 x 21: its middle) and waits for the file
# dialog, Wine's own, in English or Italian; sets `dialog` to what it shows and
# `dialog_title` to its title.
open_dialog() {
  click_client 390 34
  for _ in $(seq $(( $(bound 30) * 10 ))); do
    for title in Open Apri; do
      if dialog=$(window_text "$title"); then
        dialog_title=$title
        return 0
      fi
    done
    sleep 0.1
  done
  fail "\"...\" opened no file dialog"
}

# Waits up to bound $1 seconds for the program to end and returns its exit
# code; fails when it doesn't end.
wait_exit() {
  local seconds
  seconds=$(bound "$1")
  for _ in $(seq $(( seconds * 10 ))); do
    kill -0 "$PROGRAM_PID" 2>/dev/null || { wait "$PROGRAM_PID"; local status=$?; PROGRAM_PID=; return $status; }
    sleep 0.1
  done
  fail "the program did not end within $seconds s"
}

# Closes the main window as a person would (Alt+F4) and waits for the program to end.
close_program() {
  press "$MAIN_TITLE" alt+F4
  wait_exit 20 || fail "the program ended with status $?"
}
