# Shared by the end-to-end tests that refresh real databases: the loopback
# Firebird server's databases, made and read with isql-fb, and the program
# installed with the client forwarder as its gds32.dll.
# Usage: source server.sh after common.sh; needs AC_TEST_SERVER_DIR, a running
# tests/fixtures/firebird-server.sh, and AC_CLIENT_FORWARDER, the forwarder
# built for the program's bits by windows/wine-client-forwarder/build.sh.

endpoint=$(cat "$AC_TEST_SERVER_DIR/endpoint")
password=$(cat "$AC_TEST_SERVER_DIR/password")
export WINEDLLPATH="$AC_CLIENT_FORWARDER/builtin"
municipalities=$(wc -l <"$here/../../data/comuni.csv")
all_rows=$((municipalities + 257))

isql() { isql-fb -q -b -user SYSDBA -password "$password" "$@"; }

# new_database NAME [SQL]: a dialect 1 database with table COMUNI (and SQL run in it); prints its name.
new_database() {
  local database="$endpoint:$WORK/data/$1.fdb"
  mkdir -p "$(dirname "$WORK/data/$1.fdb")"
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

# orvanto_settings DIR NAME: Orvanto's config.ini in DIR names database NAME
# (of new_database) on the server, with its login.
orvanto_settings() {
  printf '[Database]\r\nhost=%s\r\nFile=%s\r\nuser=SYSDBA\r\npwd=%s\r\n' "$endpoint" "$WORK/data/$2.fdb" "$password" \
    >"$1/config.ini"
}

# install_orvanto DIR NAME: the program with its client library beside
# Orvanto.exe and a config.ini naming database NAME: started from DIR, it
# refreshes that database by itself.
install_orvanto() {
  install_with_client "$1"
  : >"$1/Orvanto.exe"
  orvanto_settings "$1" "$2"
}

# Waits for the next box, prints its text and answers it.
next_box() {
  local box
  box=$(expect_window "$BOX_TITLE" "${1:-120}" "no box within $(bound "${1:-120}") s")
  answer_box
  box_text "$box"
}

