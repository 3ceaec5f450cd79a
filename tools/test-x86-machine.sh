#!/usr/bin/env bash
# The emulated x86 PC leg: the 32-bit AggiornaComuni.exe run whole, on a PC
# that qemu emulates in software (no KVM), so 32-bit code runs there whatever
# this machine's kernel allows. The PC is Debian 12 (its own kernel and
# initramfs, a root made with debootstrap) with 32-bit Wine beside 64-bit, as
# tools/setup.sh installs them where the kernel runs 32-bit programs, a
# Firebird 3 server and the end-to-end tests' tools; it has no network. The
# 64-bit program runs there too, in its tests whose results depend on the
# bits of Wine's tools, which start there as 32-bit programs (see
# windows/test-under-wine.sh).
#
#   1. The PC's image (tools/x86-machine/build-image.sh), kept outside the
#      clone, under AC_X86_MACHINE_CACHE (default $XDG_CACHE_HOME, or
#      ~/.cache, /aggiornacomuni/x86-machine), keyed by a hash of its package
#      lists and the scripts that make it, and reused while they are unchanged.
#   2. On this machine, what the guest runs: windows/test-under-wine.sh
#      --bits 32 --64bit-tool-bits --build-only (the 32-bit core tests and
#      client probe, the client forwarders, built with winegcc in the image's
#      build root, the 32-bit and the 64-bit program, the window reader).
#   3. A run disk, made for this run: the project's files, those builds, and
#      tools/x86-machine/guest-run.sh, which the guest's init runs.
#   4. The PC boots, runs it, writes its results back to a third disk and
#      powers off. Any failure inside fails this script; the guest's console
#      log stays in build-x86-machine/console.log.
#
# Usage: test-x86-machine.sh [--screenshot FILE]
#   --screenshot FILE: also takes the picture of the 32-bit window into FILE
# debootstrap and chroot (the image, the forwarder's build) need root: where
# this isn't root, those steps ask for it through sudo.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
project=$PWD
machine=$project/tools/x86-machine

screenshot=
while [ $# -gt 0 ]; do
  case $1 in
    --screenshot) screenshot=$(realpath -m "${2:?--screenshot FILE}"); shift 2 ;;
    *) echo "usage: $0 [--screenshot FILE]" >&2; exit 2 ;;
  esac
done

for tool in qemu-system-x86_64 debootstrap mkfs.ext4 flock git; do
  command -v "$tool" >/dev/null || { echo "x86 machine: $tool is missing; run tools/setup.sh" >&2; exit 1; }
done
started=$SECONDS
say() { echo "x86 machine: $* ($((SECONDS - started)) s)"; }

# 1. The image.
cache=${AC_X86_MACHINE_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/aggiornacomuni/x86-machine}
mkdir -p "$cache"
key=$(cd "$machine" && cat packages build-packages build-image.sh in-root.sh init | sha256sum | cut -c1-16)
image=$cache/$key
exec 9>"$cache/lock"
# Made and pruned under an exclusive lock; used under a shared one, so no
# run removes an image another run is using.
flock -x 9
if [ ! -e "$image/done" ]; then
  say "making the PC's image $key (from Debian's packages; minutes)"
  rm -rf "$image.partial"
  "$machine/build-image.sh" "$image.partial"
  touch "$image.partial/done"
  rm -rf "$image"
  mv "$image.partial" "$image"
  say "image made"
else
  say "reusing the PC's image $key"
fi
touch "$image/done"
# Keep the two images used last; an older one belongs to package lists gone by.
for old in $(ls -1td "$cache"/*/done 2>/dev/null | tail -n +3); do
  rm -rf "$(dirname "$old")"
done
flock -s 9

# 2. What the guest runs.
say "building the 32-bit programs and the 64-bit program"
AC_WINE_TOOLS_ROOT=$image/root windows/test-under-wine.sh --bits 32 --64bit-tool-bits --build-only

# 3. The run disk.
work=$project/build-x86-machine
rm -rf "$work"
mkdir -p "$work/disk/project" "$work/results"
git ls-files -z --cached --others --exclude-standard |
  tar --null --ignore-failed-read -T - -cf - 2>/dev/null | tar -C "$work/disk/project" -xf -
built=(build-win32/AggiornaComuni.exe build-win64/window-text.exe
       build-windows-32/tests build-windows-32/client-forwarder/builtin
       build-windows-32/client-forwarder/placeholder build-windows-32/client-forwarder/probe
       build-win64/AggiornaComuni.exe build-windows/client-forwarder/builtin build-windows/client-forwarder/placeholder)
for path in "${built[@]}"; do
  mkdir -p "$work/disk/project/$(dirname "$path")"
  cp -a "$path" "$work/disk/project/$path"
done
cp "$machine/guest-run.sh" "$work/disk/run.sh"
{
  printf 'AC_PROJECT_PATH=%q\n' "$project"
  printf 'AC_SCREENSHOT=%q\n' "$([ -n "$screenshot" ] && echo 1 || echo 0)"
} >"$work/disk/settings"
disk_mb=$(( $(du -sm "$work/disk" | cut -f1) * 12 / 10 + 64 ))
mkfs.ext4 -q -F -E root_owner=0:0 -d "$work/disk" "$work/run.img" "${disk_mb}M" >/dev/null
rm -rf "$work/disk"
truncate -s 256M "$work/results.img"

# 4. The run. Its disks' writes go to temporary files (snapshot), the image
# stays as it was; the results disk alone is written. The processor is qemu's
# default model: with "-cpu max" (SMAP on) the guest's kernel oopses on the
# iret with which 32-bit Wine returns to a thread's context.
say "booting the PC (its console: $work/console.log)"
guest_status=0
timeout 75m qemu-system-x86_64 -accel tcg -m 8G -smp 2 -nic none \
  -display none -no-reboot -monitor none -serial "file:$work/console.log" \
  -kernel "$image/vmlinuz" -initrd "$image/initrd.img" \
  -append "root=/dev/vda rw console=ttyS0 quiet panic=-1 init=/usr/local/sbin/x86-machine-init" \
  -drive "file=$image/root.img,format=raw,if=virtio,snapshot=on" \
  -drive "file=$work/run.img,format=raw,if=virtio,snapshot=on" \
  -drive "file=$work/results.img,format=raw,if=virtio" &
qemu=$!
tail -n +1 --pid="$qemu" -F "$work/console.log" 2>/dev/null &
console=$!
wait "$qemu" || guest_status=$?
wait "$console" || true
say "the PC is off (qemu's status $guest_status)"

tar -C "$work/results" -xf "$work/results.img" 2>/dev/null || true
rm -f "$work/run.img" "$work/results.img"
if [ ! -s "$work/results/status" ]; then
  echo "x86 machine: the guest gave no results; its console log: $work/console.log" >&2
  exit 1
fi
status=$(cat "$work/results/status")
if [ -n "$screenshot" ] && [ -s "$work/results/window-windows-32.png" ]; then
  cp "$work/results/window-windows-32.png" "$screenshot"
  say "the 32-bit window's picture: $screenshot"
fi
if [ "$status" != 0 ]; then
  echo "x86 machine: the guest's tests failed (status $status); its console log: $work/console.log, its logs: $work/results" >&2
  exit 1
fi
say "passed"
