#!/usr/bin/env bash
# Runs the tests that take a database server (CTest labels "server" and
# "faults": the database layer's, the window logic's on real databases, the
# faults', the end-to-end runs of the built program) again against Firebird 4:
# Debian 13's server, in a chroot kept outside the clone
# (tools/firebird4-chroot.sh), started on loopback with a port and SYSDBA
# password of its own (tools/firebird4-server.sh). The program and the tests
# load the host's Firebird 3 client library, as an installation with an older
# client would against a newer server. Every test database goes on the
# Firebird 4 server, those the other run opens with the embedded engine too;
# the fault tests start their own Firebird 4 servers.
# Uses the build tools/test.sh made (or the folder given). Needs root or sudo.
# Usage: test-firebird4.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
build=${1:-build}
started=$(date +%s)

# Not run here, each with the reason.
skipped=(
  'FullDiskTest\.' "the test mounts a small file system once the server is up, out of the sight of the server's mount namespace, made at its start"
  'SilentHostTest\.' "no Firebird server in it: a host that accepts the connection and never answers"
  '/Embedded' "the embedded engine's cases: here on the server, so the same as their /Server twins"
)
skip_regex=
for (( i = 0; i < ${#skipped[@]}; i += 2 )); do skip_regex+="${skip_regex:+|}${skipped[i]}"; done

bash tools/firebird4-chroot.sh >/dev/null
server=$(mktemp -d /tmp/ac-firebird4-tests-XXXXXX)
trap 'bash tools/firebird4-server.sh stop "$server"; rm -rf "$server"' EXIT
bash tools/firebird4-server.sh start "$server"
AC_TEST_SERVER=$(cat "$server/endpoint")
AC_TEST_SERVER_PASSWORD=$(cat "$server/password")
export AC_TEST_SERVER AC_TEST_SERVER_PASSWORD
export AC_PRIVATE_SERVER_SCRIPT=$PWD/tools/firebird4-server.sh
version=$(ISC_USER=SYSDBA ISC_PASSWORD=$AC_TEST_SERVER_PASSWORD fbsvcmgr "$AC_TEST_SERVER:service_mgr" \
  -info_server_version | sed -n 's/^Server version: //p')
echo "firebird4 leg: $version at $AC_TEST_SERVER (up in $(( $(date +%s) - started )) s)"
for (( i = 0; i < ${#skipped[@]}; i += 2 )); do
  echo "firebird4 leg: not run here: ${skipped[i]%\\.} (${skipped[i + 1]})"
done

status=0
# One test at a time: Firebird 4.0.5 with Debian's settings (AuthServer =
# Srp256) has a Firebird 3 client, which offers Srp first, start its login
# again, and while a compressed connection does so the server drops other
# connections that start at that moment ("Error reading data from the
# connection"): two tests side by side would cut each other's fixtures
# (docs/performance.md). The program itself makes one connection at a time.
ctest --test-dir "$build" --output-on-failure -j1 -L '^(server|faults)$' -E "$skip_regex" || status=$?
# docs/behaviour.md's advice for the applications' old client libraries, on servers of
# its own.
bash tests/e2e/older-client.sh "$build/AggiornaComuni" "$PWD/tools/firebird4-server.sh" || status=1
echo "firebird4 leg: $(( $(date +%s) - started )) s"
exit "$status"
