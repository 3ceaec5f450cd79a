#!/usr/bin/env bash
# Runs a command on an X server of its own (Xvfb), started here and seen to
# answer before the command starts, and stopped when it ends. The server picks
# a free display itself (-displayfd), so two of these started at the same
# moment never race for one, as `xvfb-run -a` can ("could not connect to
# display :99" right after another test's server). Only holders of the
# display's cookie may draw on it.
# Usage: with-x-server.sh [--screen WxHxD] COMMAND [ARGUMENT...]
#   Exits with the command's code; 70 when the X server doesn't start or answer
#   (within 30 s and 10 s, AC_WAIT_FACTOR times that where the tests run
#   slower: see windows/e2e/common.sh).
set -euo pipefail
factor=${AC_WAIT_FACTOR:-1}
[[ $factor =~ ^[1-9][0-9]*$ ]] || { echo "with-x-server: AC_WAIT_FACTOR is a whole number from 1, not \"$factor\"" >&2; exit 2; }

screen=1024x768x24
if [ "${1:-}" = --screen ]; then
  screen=$2
  shift 2
fi
[ $# -gt 0 ] || { echo "usage: $0 [--screen WxHxD] COMMAND [ARGUMENT...]" >&2; exit 2; }

dir=$(mktemp -d /tmp/ac-x-XXXXXX)
xvfb_pid=
stop() {
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
  rm -rf "$dir"
}
trap stop EXIT
trap 'exit 143' TERM
trap 'exit 130' INT

give_up() {
  echo "with-x-server: $1; Xvfb's output:" >&2
  tail -n 20 "$dir/xvfb.log" >&2 2>/dev/null || true
  exit 70
}

# The server reads every cookie in its file whatever display it names; a
# client finds it under the display it connects to, known only once the
# server has picked one.
cookie=$(mcookie)
: > "$dir/server.auth"
: > "$dir/client.auth"
xauth -q -f "$dir/server.auth" add :0 . "$cookie"
mkfifo "$dir/display"
Xvfb -displayfd 3 -auth "$dir/server.auth" -nolisten tcp -screen 0 "$screen" 3>"$dir/display" >"$dir/xvfb.log" 2>&1 &
xvfb_pid=$!
# The number arrives once the server is up; an end of file, when it ended first.
display=
read -r -t $((30 * factor)) display <"$dir/display" || true
[ -n "$display" ] || give_up "Xvfb named no display (it ended, or $((30 * factor)) s passed)"

export DISPLAY=":$display" XAUTHORITY="$dir/client.auth"
xauth -q -f "$XAUTHORITY" add "$DISPLAY" . "$cookie"
answered=0
for _ in $(seq $((100 * factor))); do
  if xdpyinfo >/dev/null 2>&1; then answered=1; break; fi
  kill -0 "$xvfb_pid" 2>/dev/null || give_up "Xvfb on $DISPLAY ended before answering"
  sleep 0.1
done
[ "$answered" = 1 ] || give_up "Xvfb on $DISPLAY did not answer within $((10 * factor)) s"

status=0
"$@" || status=$?
exit "$status"
