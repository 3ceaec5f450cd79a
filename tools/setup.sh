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
  # The tests of the maintainers' generator of the municipality list
  # (tools/municipalities), whose reader of ISTAT's file CTest runs.
  nodejs
  e2fsprogs mount
  g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix wine wine64 wine64-tools
  # The 32-bit leg (tools/test-i386.sh): -m32 builds, run under qemu-i386
  # through the 32-bit client library. qemu-user goes without its recommended
  # qemu-user-binfmt (hence --no-install-recommends below): registered with
  # binfmt_misc, qemu would run 32-bit programs for the kernel, and the probe
  # below would then install 32-bit Wine, which breaks the 64-bit Wine leg.
  gcc-multilib g++-multilib qemu-user libfbclient2:i386
  # The Windows program's release zips, and Wine's own Tahoma and Marlett for
  # drawing its window under Wine.
  zip fonts-wine
  # The program's icon: icotool packs it (windows/make-icon.sh), wrestool
  # finds it in the built program.
  icoutils
  # The Firebird 4 leg (tools/test-firebird4.sh): Debian 13's Firebird 4
  # server in a chroot of its own, made with debootstrap. The emulated x86 PC
  # (tools/test-x86-machine.sh): its root is made with debootstrap too and run
  # by qemu's whole-system emulator, where 32-bit code runs whatever this
  # machine's kernel allows.
  debootstrap util-linux qemu-system-x86
)

as_root() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }

if ! dpkg --print-foreign-architectures | grep -qx i386; then
  as_root dpkg --add-architecture i386
fi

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

# 32-bit Wine, for the Windows leg's 32-bit programs, only where the kernel
# runs 32-bit programs itself: some virtual machines' kernels refuse them
# ("Exec format error"), and there wine32 would take over the `wine` command
# and break the 64-bit leg too. A qemu registered with binfmt_misc for i386
# programs doesn't count: 32-bit Wine can't start under it.
# libwine-dev:i386 lets wine64-tools' winegcc build 32-bit built-in DLLs
# (wine32-tools would replace wine64-tools).
runs_32bit_programs() {
  local dir status=0 handler
  for handler in /proc/sys/fs/binfmt_misc/qemu-i386 /proc/sys/fs/binfmt_misc/qemu-i486; do
    [ -e "$handler" ] && grep -qx enabled "$handler" 2>/dev/null && return 1
  done
  dir=$(mktemp -d)
  printf 'int main(void) { return 0; }\n' > "$dir/probe.c"
  { gcc -m32 -static "$dir/probe.c" -o "$dir/probe" && "$dir/probe"; } >/dev/null 2>&1 || status=1
  rm -rf "$dir"
  return $status
}

packages_32bit=(wine32:i386 libwine-dev:i386)
if runs_32bit_programs; then
  missing=()
  for p in "${packages_32bit[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    as_root apt-get update -q
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
  fi
else
  echo "setup: this kernel runs no 32-bit programs; no 32-bit Wine (the Windows leg skips its 32-bit programs)" >&2
fi
