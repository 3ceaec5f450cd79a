#!/usr/bin/env bash
# Starts, restarts or stops a Firebird 4 server on loopback, from the Debian 13
# root that tools/firebird4-chroot.sh makes, as tests/fixtures/firebird-server.sh
# does for Firebird 3: its own configuration, security database, SYSDBA
# password, lock folder and port, so it neither relies on nor disturbs another
# server on the machine.
#   firebird4-server.sh start DIR     writes DIR/endpoint (localhost/PORT), DIR/password and DIR/pid
#   firebird4-server.sh restart DIR   starts a killed server again: same port, password and users
#   firebird4-server.sh stop DIR
# AC_FIREBIRD_SETTINGS may hold lines of firebird.conf ("WireCrypt = Enabled")
# that start takes in place of Debian's.
# The server runs chrooted, in a mount and PID namespace of its own, as the
# user who runs this script (so it opens the tests' private folders, as the
# Firebird 3 test server does). The host's /tmp is its /tmp: a database under
# /tmp is the same file for the server and for the tests. Needs root or sudo.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
bin=/usr/lib/firebird/4.0/bin  # the programs themselves, not Debian's wrappers, which set FIREBIRD

as_root() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }

# ---- Inside the namespace (run by this script through unshare, as root) ----
# inside ROOT STATE USERSPEC server|password: the mounts, then the server, or
# the SYSDBA password set in the security database by the embedded engine.
if [ "${1:-}" = inside ]; then
  root=$2 state=$3 userspec=$4
  mount --rbind /tmp "$root/tmp"
  mount --rbind /dev "$root/dev"
  mount -t proc proc "$root/proc"
  mount --bind "$state/conf" "$root/etc/firebird/4.0"
  mount --bind "$state/firebird.log" "$root/usr/lib/x86_64-linux-gnu/firebird/4.0/firebird4.0.log"
  run=(chroot --userspec="$userspec" "$root" env FIREBIRD_LOCK="$state/lock")
  case "$5" in
    server) exec "${run[@]}" "$bin/firebird" ;;
    password) exec "${run[@]}" "$bin/isql-fb" -q -user SYSDBA -i "$state/user.sql" "$state/security4.fdb" ;;
  esac
  exit 2
fi

action=$1
dir=$(realpath -m "$2")

# Whether process $1 descends from process $2.
descends_from() {
  local pid=$1
  while [ "$pid" -gt 1 ]; do
    [ "$pid" = "$2" ] && return 0
    pid=$(awk '{print $4}' "/proc/$pid/stat" 2>/dev/null) || return 1
  done
  return 1
}

# Process $1 and all its descendants, at once.
kill_tree() {
  local child
  for child in $(pgrep -P "$1"); do kill_tree "$child"; done
  as_root kill -9 "$1" 2>/dev/null || true
}

# In the namespace, as its first process: the server itself, or isql.
in_namespace() {
  as_root unshare --mount --pid --fork --kill-child bash "$here/firebird4-server.sh" inside "$root" "$state" \
    "$(id -u):$(id -g)" "$@"
}

# Launches the server on the port its configuration names; true once it
# listens there, with DIR/pid naming it.
launch() {
  local port=$1 launcher pid
  in_namespace server >>"$state/server.out" 2>&1 </dev/null &
  launcher=$!
  for _ in $(seq 100); do
    kill -0 "$launcher" 2>/dev/null || return 1
    pid=$(ss -Hltnp "sport = :$port" 2>/dev/null | sed -n 's/.*"firebird",pid=\([0-9]*\),.*/\1/p' | head -1)
    if [ -n "$pid" ] && descends_from "$pid" "$launcher"; then
      echo "$pid" > "$dir/pid"
      return 0
    fi
    sleep 0.1
  done
  kill_tree "$launcher"
  return 1
}

stop() {
  if [ -f "$dir/pid" ]; then
    local pid
    pid=$(cat "$dir/pid")
    # The server shuts down on SIGTERM, and its namespace goes with it.
    if kill "$pid" 2>/dev/null; then
      for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
      kill -9 "$pid" 2>/dev/null || true
    fi
    rm -f "$dir/pid" "$dir/endpoint"
  fi
}

fail_start() {
  echo "the Firebird 4 server did not start: $1; its output and log:" >&2
  cat "$state/server.out" "$state/firebird.log" >&2 2>/dev/null || true
  stop
  exit 1
}

case "$action" in
  stop)
    stop
    if [ -f "$dir/state" ]; then
      as_root rm -rf "$(cat "$dir/state")"
      rm -f "$dir/state"
    fi
    ;;
  start)
    bash "$here/firebird4-server.sh" stop "$dir"
    root=$(bash "$here/firebird4-chroot.sh")
    rm -rf "$dir"
    mkdir -p "$dir"
    state=$(mktemp -d /tmp/ac-firebird4-XXXXXX)
    echo "$state" > "$dir/state"
    mkdir -p "$state/lock" "$state/conf"
    : > "$state/firebird.log"
    cp "$root/etc/firebird/4.0/"*.conf "$state/conf/"
    as_root install -o "$(id -u)" -g "$(id -g)" -m 600 "$root/var/lib/firebird/4.0/system/security4.fdb" "$state/security4.fdb"
    # The first value of a setting counts: Debian's own go (its security
    # database is the root's, and "localhost" would also listen on ::1), the
    # port comes last, for each try.
    sed -i -E 's/^(include service-port.conf|RemoteBindAddress|SecurityDatabase|ServerMode|RemoteServicePort)/#&/' \
      "$state/conf/firebird.conf"
    {
      echo "RemoteBindAddress = 127.0.0.1"
      echo "SecurityDatabase = $state/security4.fdb"
      echo "ServerMode = Super"
    } >> "$state/conf/firebird.conf"
    # The caller's own settings, in place of Debian's.
    while IFS= read -r setting; do
      name=$(echo "${setting%%=*}" | tr -d ' \t')
      [ -n "$name" ] || continue
      sed -i -E "s/^$name\b/#&/" "$state/conf/firebird.conf"
      echo "$setting" >> "$state/conf/firebird.conf"
    done <<< "${AC_FIREBIRD_SETTINGS:-}"
    cp "$state/conf/firebird.conf" "$state/firebird.conf.base"
    password="t$(od -An -N6 -tx1 /dev/urandom | tr -d ' \n')"
    printf "create or alter user SYSDBA password '%s' using plugin Srp;\ncommit;\n" "$password" > "$state/user.sql"
    in_namespace password >"$state/server.out" 2>&1 </dev/null || fail_start "SYSDBA's password was not set"
    rm -f "$state/user.sql"
    # Another server may take a port at the same moment: a port counts as this
    # one's only when this server listens on it; otherwise try the next one.
    first=$(( 3110 + RANDOM % 43 ))
    for offset in $(seq 0 42); do
      port=$(( 3110 + (first - 3110 + offset) % 43 ))
      (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null && continue
      { cat "$state/firebird.conf.base"; echo "RemoteServicePort = $port"; } > "$state/conf/firebird.conf"
      if launch "$port"; then
        echo "localhost/$port" > "$dir/endpoint"
        echo "$password" > "$dir/password"
        exit 0
      fi
    done
    fail_start "no free port took it"
    ;;
  restart)
    state=$(cat "$dir/state")
    root=$(bash "$here/firebird4-chroot.sh")
    port=$(sed -n 's/^RemoteServicePort = //p' "$state/conf/firebird.conf")
    launch "$port" || fail_start "it did not listen on port $port again"
    echo "localhost/$port" > "$dir/endpoint"
    ;;
  *) echo "usage: $0 start|restart|stop DIR" >&2; exit 2 ;;
esac
