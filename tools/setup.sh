#!/usr/bin/env bash
# Installs every Debian package the project builds, runs and tests with. Idempotent.
set -euo pipefail

packages=(
  build-essential cmake pkg-config git
  qt6-base-dev libgl-dev
  libgtest-dev libgmock-dev googletest
  firebird-dev libfbclient2 firebird3.0-server-core firebird3.0-server firebird3.0-utils
  xvfb xdotool x11-utils imagemagick xauth
  clang libclang-rt-14-dev
  procps psmisc iproute2
  e2fsprogs mount
  g++-mingw-w64-x86-64-posix wine wine64
  # The Windows program: its 32-bit build, the release zips, and Wine's own
  # Tahoma and Marlett, so the window under Wine is drawn with the right fonts.
  g++-mingw-w64-i686-posix zip fonts-wine
)

as_root() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  # The server package would start a system-wide instance; the tests run their own.
  had_policy=0; [ -e /usr/sbin/policy-rc.d ] && had_policy=1
  if [ $had_policy -eq 0 ]; then
    printf '#!/bin/sh\nexit 101\n' | as_root tee /usr/sbin/policy-rc.d >/dev/null
    as_root chmod +x /usr/sbin/policy-rc.d
    trap 'as_root rm -f /usr/sbin/policy-rc.d' EXIT
  fi
  as_root apt-get update -q
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
