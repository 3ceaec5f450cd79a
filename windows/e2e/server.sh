# Shared by the Windows end-to-end tests that reach the loopback Firebird
# server through the client forwarder: the server's endpoint and password,
# its databases, and an installation with the client library.
# Usage: source common.sh, then this; needs AC_TEST_SERVER_DIR and AC_CLIENT_FORWARDER.

endpoint=$(cat "$AC_TEST_SERVER_DIR/endpoint")
password=$(cat "$AC_TEST_SERVER_DIR/password")
export WINEDLLPATH="$AC_CLIENT_FORWARDER/builtin"
municipalities=$(wc -l <"$here/../../data/comuni.csv")
all_rows=$((municipalities + 257))

isql() { isql-fb -q -b -user SYSDBA -password "$password" "$@"; }

# new_database NAME [SQL]: a dialect 1 database with table COMUNI, the trigger
# that refuses the codes table RIFIUTATI lists, and SQL run in it; prints its name.
new_database() {
  local database="$endpoint:$WORK/data/$1.fdb"
  mkdir -p "$WORK/data"
  isql <<SQL >&2
SET SQL DIALECT 1;
CREATE DATABASE '$database' USER 'SYSDBA' PASSWORD '$password' DEFAULT CHARACTER SET NONE;
CREATE TABLE COMUNI (CODICE VARCHAR(4) NOT NULL PRIMARY KEY, PROVINCIA VARCHAR(2),
  COMUNE VARCHAR(35), CAP VARCHAR(5), PREFISSO VARCHAR(6));
$(cat "$here/../../tests/fixtures/refusing-trigger.sql")
${2:-}
COMMIT;
SQL
  echo "$database"
}

# query DATABASE SELECT: the single value the select gives.
query() { echo "select 'VALUE=' || ($2) from RDB\$DATABASE;" | isql "$1" | sed -n 's/.*VALUE=\(.*\)/\1/p' | sed 's/ *$//'; }

# An installation: the program with its client library (the forwarder's placeholders) beside it.
install_with_client() {
  install_program "$1"
  cp "$AC_CLIENT_FORWARDER"/placeholder/gds32.dll "$AC_CLIENT_FORWARDER"/placeholder/fbclient.dll "$1/"
}
