#!/usr/bin/env bash
# The window as it first shows, with no installation to be found: every
# control with its text, Edit1 holding the default path, the keyboard focus on
# "Aggiorna", Tab between "Aggiorna" and Edit1 only, and Alt+F4 ending the
# program without a word; on a denser screen, all of it scaled in proportion.
# The program carries its icon, and the caption shows it.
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
  grep -qxF "$control" <<<"$shown" || fail "no control \"$control\" in: $shown"
done
default_path="$(windows_path "$WORK/prog")\\Database\\Config.gdb"
[ "$(field "$shown" Edit)" = "$default_path" ] || fail "Edit1 holds \"$(field "$shown" Edit)\", not $default_path"
[ "$(field "$shown" focus)" = "$(printf 'Button\tAggiorna')" ] || fail "the focus starts on $(field "$shown" focus)"

# The icon drawn by windows/make-icon.sh, at each of its sizes, is the program's.
icons="$WORK/icons"
mkdir -p "$icons/program" "$icons/drawn"
wrestool -x --type=group_icon "$PROGRAM" >"$icons/program.ico" && [ -s "$icons/program.ico" ] || fail "the program carries no icon"
icotool -x -o "$icons/program" "$icons/program.ico"
icotool -x -o "$icons/drawn" "$here/../../app/win32/AggiornaComuni.ico"
for size in 16 32 48; do
  compare -metric AE "$icons"/program/*_"${size}x${size}"x32.png "$icons"/drawn/*_"${size}x${size}"x32.png null: 2>/dev/null ||
    fail "the program's $size-pixel icon is not the one windows/make-icon.sh draws"
done
# The caption shows the 16-pixel icon on its own colour (the commonest there).
import -window "$(x_window "$MAIN_TITLE")" "$icons/window.png"
convert "$icons/window.png" -crop 40x24+0+0 +repage "$icons/caption.png"
caption_colour=$(convert "$icons/caption.png" -crop 40x16+0+4 -format %c histogram:info:- | sort -rn |
  sed -n '1s/.*\(#[0-9A-Fa-f]\{6\}\).*/\1/p')
convert "$icons"/drawn/*_16x16x32.png -background "$caption_colour" -alpha remove "$icons/on-caption.png"
# compare exits 1 for any difference at all, and prints how close the best match is.
match=$({ compare -metric RMSE -subimage-search "$icons/caption.png" "$icons/on-caption.png" null: 2>&1 || true; } |
  sed -n 's/.*(\([0-9.e-]*\)).*/\1/p')
awk -v rmse="$match" 'BEGIN { exit !(rmse != "" && rmse < 0.05) }' ||
  fail "the caption doesn't show the program's icon (closest match ${match:-none})"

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
echo "window: every control shown, Edit1 = $default_path, focus and Tab order as designed, the program's icon in the caption, Alt+F4 ends the program, 627 x 138 at 144 dpi"
