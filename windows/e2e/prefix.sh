# Makes the Wine prefix $WINEPREFIX ready for the program under Xvfb.
# Usage: source prefix.sh; boot_prefix

boot_prefix() {
  wine wineboot --init >/dev/null 2>&1 || { echo "wineboot failed in $WINEPREFIX" >&2; return 1; }
  wineserver -w
  # There is no window manager under Xvfb: Wine draws the windows' frames and
  # captions itself, so they are part of what a screenshot shows.
  wine reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /d N /f >/dev/null 2>&1
  # Wine's own Tahoma and Marlett (Debian's fonts-wine) aren't found by this
  # Wine from where Debian puts them; in the prefix's font folder they draw the
  # window in its font and the caption's buttons with their symbols.
  if [ -d /usr/share/wine/fonts ]; then
    cp /usr/share/wine/fonts/*.ttf "$WINEPREFIX/drive_c/windows/Fonts/" 2>/dev/null || true
  fi
}
