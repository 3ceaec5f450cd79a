# Makes the Wine prefix $WINEPREFIX: init_prefix for the tests with no
# display, boot_prefix for the program under Xvfb.
# Usage: source prefix.sh; init_prefix or boot_prefix

# Makes the prefix with wineboot in $WINEPREFIX, a new folder of the caller's
# own, and waits until it is written and starts a program. Wine's loader waits
# 5 minutes at most for a new prefix's wineboot ("boot event wait timed out")
# and then goes on without it, failing; on a loaded machine (an emulated PC)
# making the prefix takes longer, and the wineboot it started is still at
# work: waiting for this prefix's server to end waits for that wineboot too.
# A prefix that still doesn't start a program is made anew, waiting longer
# each time, three times in all. Its server then runs until the caller stops
# it (wineserver -k): left to itself it ends 3 s after the prefix's last
# program, and the next one starts it again with the prefix's services,
# which takes seconds, and tens of seconds under emulation.
init_prefix() {
  local attempt log
  log=$(mktemp -t ac-wineboot.XXXXXX)
  for attempt in 1 2 3; do
    wine wineboot --init >"$log" 2>&1 || true
    wineserver -w
    if [ -s "$WINEPREFIX/system.reg" ] && wine cmd /c exit 0 >>"$log" 2>&1; then
      wineserver -w
      rm -f "$log"
      wineserver -p
      return 0
    fi
    echo "wineboot failed in $WINEPREFIX (try $attempt of 3): $(tail -n 3 "$log" | tr '\n' ' ')" >&2
    # WINEPREFIX names this prefix: only its own server is stopped.
    wineserver -k 2>/dev/null || true
    [ "$attempt" -eq 3 ] && break
    rm -rf "${WINEPREFIX:?}" && mkdir -p "$WINEPREFIX"
    sleep $((attempt * 15))
  done
  rm -f "$log"
  return 1
}

boot_prefix() {
  init_prefix || return 1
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
