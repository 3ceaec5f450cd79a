#!/usr/bin/env bash
# The automatic run finds an installation and tests its connection by itself:
# once from "config.ini" beside "Orvanto.exe" in the folder the program starts
# from, once from Orvanto's uninstall entry in the registry's 32-bit view. The
# server the settings name refuses the connection, so the run ends in the box
# "Database di configurazione non trovato! ..." with Edit1 naming the database
# the settings gave, and the window is handed back to the person.
# Usage: automatic-run.sh  (run by run.sh)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/common.sh"

not_found='Database di configurazione non trovato! Selezionare il Database Manualmente.'
# Port 1 of the loopback interface: nothing listens there, so the test fails at once.
refusing_host='127.0.0.1/1'

settings() { printf '[Database]\r\nhost=%s\r\nFile=%s\r\nprotocollo=0\r\nuser=SYSDBA\r\n' "$refusing_host" "$1"; }

# Starts the program in folder $3 (default: $1) from folder $1 and expects
# the box, with Edit1 = $2 and the controls enabled again.
expect_not_found() {
  start_program "$1" "${3:-$1}"
  local box shown
  box=$(expect_window "$BOX_TITLE" 30 "no box after the automatic connection test")
  [ "$(box_text "$box")" = "$not_found" ] || fail "the box says \"$(box_text "$box")\""
  shown=$(window_text "$MAIN_TITLE")
  [ "$(field "$shown" Edit)" = "$2" ] || fail "Edit1 holds \"$(field "$shown" Edit)\", not $2"
  for control in "Edit	$2" "Button	..." "Button	Aggiorna"; do
    grep -qxF "$control" <<<"$shown" || fail "\"$control\" is not enabled again: $shown"
  done
  answer_box
  close_program
}

# 1. config.ini and Orvanto.exe in the folder the program starts from.
install_program "$WORK/Orvanto"
: >"$WORK/Orvanto/Orvanto.exe"
settings 'C:\Dati\CONFIG.GDB' >"$WORK/Orvanto/config.ini"
expect_not_found "$WORK/Orvanto" "$refusing_host:C:\\Dati\\CONFIG.GDB"

# 2. No settings where the program starts; the uninstall entry names the installation.
mkdir -p "$WORK/installed" "$WORK/elsewhere"
settings 'C:\Dati\INSTALLATO.GDB' >"$WORK/installed/config.ini"
install_program "$WORK/program"
# /reg:32 names the view the program reads whatever bits reg runs with: without
# it a 32-bit reg (where 32-bit Wine is installed, see windows_pids in
# common.sh) writes into that view, and a 64-bit one into the 64-bit view.
wine reg add 'HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall\Orvanto_is1' /v InstallLocation \
  /d "$(windows_path "$WORK/installed")\\" /f /reg:32 >/dev/null 2>&1
expect_not_found "$WORK/elsewhere" "$refusing_host:C:\\Dati\\INSTALLATO.GDB" "$WORK/program"
wine reg delete 'HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall\Orvanto_is1' /f /reg:32 >/dev/null 2>&1

echo "automatic run: from config.ini beside Orvanto.exe and from the uninstall entry, the refused connection ends in \"$not_found\""
