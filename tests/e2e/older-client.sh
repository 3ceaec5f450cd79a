#!/usr/bin/env bash
# The server settings README gives for an application's old client library
# (gds32.dll of Firebird 1.5 to 2.5: the legacy login, no wire encryption),
# tried as they are: the program, its client library set up as such an old one
# through a firebird.conf of its own (variable FIREBIRD), refreshes a database
# on a server started with those settings, logging in as a user made by the
# legacy user manager; a server with its default settings refuses it, and the
# log says why in the server's words.
# Usage: older-client.sh PROGRAM SERVER_SCRIPT
#   SERVER_SCRIPT: tools/firebird4-server.sh, or any script with its contract
#   (start DIR, stop DIR, and the settings in AC_FIREBIRD_SETTINGS).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
PROGRAM=$1
server_script=$2
WORK=$(mktemp -d /tmp/ac-e2e-XXXXXX)
cleanup() {
  for server in advised default; do
    [ -d "$WORK/$server" ] && bash "$server_script" stop "$WORK/$server" >/dev/null 2>&1
  done
  rm -rf "$WORK"
}
trap cleanup EXIT
source "$here/common.sh"

user=VECCHIO
user_password=vecchio1
all_rows=$(( $(wc -l < "$here/../../data/comuni.csv") + 257 ))

# The client library as an old one behaves; firebird.msg beside it for the
# servers' texts.
mkdir -p "$WORK/client"
printf 'AuthClient = Legacy_Auth\nWireCrypt = Disabled\n' > "$WORK/client/firebird.conf"
for messages in /usr/lib/"$(gcc -dumpmachine)"/firebird/3.0/firebird.msg /usr/lib/*/firebird/3.0/firebird.msg; do
  cp "$messages" "$WORK/client/" && break
done

AC_FIREBIRD_SETTINGS='AuthServer = Srp256, Srp, Legacy_Auth
UserManager = Srp, Legacy_UserManager
WireCrypt = Enabled' bash "$server_script" start "$WORK/advised" >/dev/null
bash "$server_script" start "$WORK/default" >/dev/null

for server in advised default; do
  create_database "$WORK/$server" "$WORK/data/$server.fdb" </dev/null
done
echo "create user $user password '$user_password' using plugin Legacy_UserManager;
commit;
grant all on COMUNI to $user;" |
  isql-fb -q -b -user SYSDBA -password "$(cat "$WORK/advised/password")" \
    "$(cat "$WORK/advised/endpoint"):$WORK/data/advised.fdb"

install_program
printf '[Impostazioni]\nDefaultDatabasePassword=%s\n' "$user_password" > "$WORK/prog/AggiornaComuni.ini"

# run SERVER EXPECTED_CODE: the program through the old client, as $user.
run() {
  local status=0
  env -u DISPLAY FIREBIRD="$WORK/client" timeout 120 "$WORK/prog/$(basename "$PROGRAM")" --verysilent \
    "--database=$(cat "$WORK/$1/endpoint"):$WORK/data/$1.fdb" "--user=$user" "--log=$WORK/$1.log" \
    >/dev/null 2>&1 || status=$?
  [ "$status" = "$2" ] || fail "$1 settings: exit code $status, expected $2; the log:
$(cat "$WORK/$1.log" 2>/dev/null)"
}

run advised 0
rows=$(ISQL_LOGIN="-user SYSDBA -password $(cat "$WORK/advised/password")" \
  count_rows "$(cat "$WORK/advised/endpoint"):$WORK/data/advised.fdb")
[ "$rows" = "$all_rows" ] || fail "COMUNI holds $rows rows, expected $all_rows"

run default 3
grep -qF "Incompatible wire encryption levels requested on client and server" "$WORK/default.log" ||
  fail "the log doesn't give the server's reason: $(cat "$WORK/default.log")"
echo "older client: refreshed ($rows rows) with the advised settings; refused by the default ones, the log saying why"
