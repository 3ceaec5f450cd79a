#!/usr/bin/env bash
# Makes a demo configuration database with an empty table COMUNI at the given
# path, unless one is there already. The embedded engine opens it directly.
set -euo pipefail
path=$(realpath -m "$1")
[ -f "$path" ] && exit 0
mkdir -p "$(dirname "$path")"
# In an SQL string literal a quote is written twice: a path with "'" (a
# folder named "dell'utente") is still one literal.
quoted=${path//\'/\'\'}
isql-fb -q -b <<SQL
SET SQL DIALECT 1;
CREATE DATABASE '$quoted' USER 'SYSDBA' PAGE_SIZE 4096 DEFAULT CHARACTER SET NONE;
CREATE TABLE COMUNI (
  CODICE VARCHAR(4) NOT NULL PRIMARY KEY,
  PROVINCIA VARCHAR(2),
  COMUNE VARCHAR(35),
  CAP VARCHAR(5),
  PREFISSO VARCHAR(6));
COMMIT;
SQL
echo "Demo database made: $path"
