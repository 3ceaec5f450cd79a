#!/usr/bin/env bash
# The window as it first shows, with no installation to be found: every
# control with its text, Edit1 holding the default path, the keyboard focus on
# "Aggiorna", Tab between "Aggiorna" and Edit1 only, and Alt+F4 ending the
# program without a word; on a denser screen, all of it scaled in proportion.
# Usage: window.sh  (run by run.sh)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/common.sh"

install_program "$WORK/prog"
start_program "$WORK/prog"
shown=$(expect_window "$MAIN_TITLE")

[ "$(printf '%s\n' "$shown" | grep '^client')" = "$(printf 'client\t418\t92')" ] ||
  fail "the client area is not 418 x 92 at 96 dpi: $(printf '%s\n' "$shown" | grep '^client')"
for control in "Static	Database Configurazione" "Button	..." "Button	Aggiorna" "msctls_progress32	"; do
  printf '%s\n' "$shown" | grep -qxF "$control" || fail "no control \"$control\" in: $shown"
done
default_path="$(windows_path "$WORK/prog")\\Database\\Config.gdb"
[ "$(field "$shown" Edit)" = "$default_path" ] || fail "Edit1 holds \"$(field "$shown" Edit)\", not $default_path"
[ "$(field "$shown" focus)" = "$(printf 'Button\tAggiorna')" ] || fail "the focus starts on $(field "$shown" focus)"

# Tab order: Aggiorna, Edit1, and round again; "..." and the bar take no focus.
press "$MAIN_TITLE" Tab
[ "$(field "$(window_text "$MAIN_TITLE")" focus)" = "$(printf 'Edit\t%s' "$default_path")" ] || fail "Tab left Aggiorna for something else than Edit1"
press "$MAIN_TITLE" Tab
[ "$(field "$(window_text "$MAIN_TITLE")" focus)" = "$(printf 'Button\tAggiorna')" ] || fail "Tab from Edit1 went elsewhere than Aggiorna"

close_program
window_text "$BOX_TITLE" >/dev/null && fail "closing the window showed a box"

# On a screen of 144 dpi the window and its controls are half as big again.
desktop='HKCU\Control Panel\Desktop'
wine reg add "$desktop" /v LogPixels /t REG_DWORD /d 144 /f >/dev/null 2>&1
start_program "$WORK/prog"
shown=$(expect_window "$MAIN_TITLE")
wine reg delete "$desktop" /v LogPixels /f >/dev/null 2>&1
[ "$(printf '%s\n' "$shown" | grep '^client')" = "$(printf 'client\t627\t138')" ] ||
  fail "at 144 dpi the client area is not 627 x 138: $(printf '%s\n' "$shown" | grep '^client')"
close_program
echo "window: every control shown, Edit1 = $default_path, focus and Tab order as designed, Alt+F4 ends the program, 627 x 138 at 144 dpi"
