#!/usr/bin/env bash
# What compressed sessions do to other connections on a Firebird 4 server:
# while four isql-fb sessions run queries, a fifth connects, runs one select
# and leaves, over and over, and the attempts that fail are counted. The four
# run once with a plain wire and once compressed (a client firebird.conf with
# WireCompression = true, variable FIREBIRD), on Firebird 4 (Debian 13's, in
# the chroot of tools/firebird4-server.sh; one server per ServerMode) and on
# the Firebird 3 test server. Measures; asserts nothing. Needs root or sudo.
#   bench/firebird4-compressed-sessions.sh [ROUNDS]   (default 3 rounds each)
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
rounds=${1:-3}
work=$(mktemp -d /tmp/ac-compressed-sessions-XXXXXX)
chmod 777 "$work"
servers=()
cleanup() {
  for dir in "${servers[@]}"; do
    case $dir in
      */firebird3) bash tests/fixtures/firebird-server.sh stop "$dir" ;;
      *) bash tools/firebird4-server.sh stop "$dir" ;;
    esac
  done >/dev/null 2>&1
  rm -rf "$work"
}
trap cleanup EXIT

mkdir -p "$work/compressing-client"
echo 'WireCompression = true' > "$work/compressing-client/firebird.conf"
for messages in /usr/lib/*/firebird/3.0/firebird.msg; do cp "$messages" "$work/compressing-client/" && break; done

# measure NAME DIR: the rounds against the server started in DIR.
measure() {
  local name=$1 dir=$2 endpoint password database
  endpoint=$(cat "$dir/endpoint") password=$(cat "$dir/password") database="$endpoint:$work/$name.fdb"
  echo "create database '$database';" | isql-fb -q -user SYSDBA -password "$password" >/dev/null
  for wire in plain compressed; do
    local client=() failed=0 tried=0
    [ $wire = plain ] || client=(env FIREBIRD="$work/compressing-client")
    for _ in $(seq "$rounds"); do
      local pids=()
      for _ in 1 2 3 4; do
        (for _ in $(seq 100); do echo 'select count(*) from rdb$fields;'; echo 'shell sleep 0.05;'; done) |
          "${client[@]}" isql-fb -q -user SYSDBA -password "$password" "$database" >/dev/null 2>&1 &
        pids+=($!)
      done
      while kill -0 "${pids[0]}" 2>/dev/null; do
        tried=$((tried + 1))
        echo 'select 1 from rdb$database;' | isql-fb -q -user SYSDBA -password "$password" "$database" 2>&1 |
          grep -q 'Error reading data from the connection' && failed=$((failed + 1))
      done
      wait "${pids[@]}" || true
    done
    echo "$name, four sessions $wire: $failed of $tried other connections failed (\"Error reading data from the connection\")"
  done
}

bash tests/fixtures/firebird-server.sh start "$work/firebird3" >/dev/null
servers+=("$work/firebird3")
measure firebird3 "$work/firebird3"
for mode in Super SuperClassic Classic; do
  AC_FIREBIRD_SETTINGS="ServerMode = $mode" bash tools/firebird4-server.sh start "$work/firebird4-$mode" >/dev/null
  servers+=("$work/firebird4-$mode")
  measure "firebird4-$mode" "$work/firebird4-$mode"
done
