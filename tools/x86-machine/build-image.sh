#!/usr/bin/env bash
# Makes the emulated PC from Debian 12's packages, into the new folder OUTDIR:
#   OUTDIR/vmlinuz, OUTDIR/initrd.img   Debian's kernel, and an initramfs that
#                                       holds only the modules for its disks
#   OUTDIR/root.img                     its root file system (ext4, sparse), with
#                                       the packages of ./packages and ./init as
#                                       /usr/local/sbin/x86-machine-init
#   OUTDIR/root/                        the same root with ./build-packages
#                                       added: where the 32-bit client forwarder
#                                       is built (in-root.sh)
# Everything comes from the Debian archives this machine's apt uses (its
# bookworm, bookworm-updates and bookworm-security).
# Usage: build-image.sh OUTDIR
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
out=${1:?usage: build-image.sh OUTDIR}
[ ! -e "$out" ] || { echo "build-image.sh: $out exists" >&2; exit 2; }
# debootstrap and chroot need root: asked for through sudo where this isn't root.
[ "$(id -u)" -eq 0 ] || exec sudo -- "$0" "$@"
for tool in debootstrap mkfs.ext4 unshare; do
  command -v "$tool" >/dev/null || { echo "build-image.sh: $tool is missing; run tools/setup.sh" >&2; exit 1; }
done

mkdir -p "$out"
out=$(realpath "$out")
root=$out/root
in_root() { "$here/in-root.sh" "$root" -- "$@"; }
# A list file's names: comments and blank lines left out.
names() { sed -e 's/#.*//' "$1" | tr -s ' \t' '\n\n' | grep .; }
# dpkg's syncs after every file make no difference to a root that is packed
# afterwards, and cost minutes.
apt_install() {
  in_root apt-get install -y -q --no-install-recommends -o Dpkg::Use-Pty=0 \
    -o Dpkg::Options::=--force-unsafe-io "$@"
}
step() { echo "x86 machine image: $* ($(date +%T))"; }

archives=$(apt-get indextargets --format '$(REPO_URI) $(RELEASE)' 'Created-By: Packages' |
  awk '$2 ~ /^bookworm(-updates|-security)?$/' | sort -u)
mirror=$(awk '$2 == "bookworm" { print $1; exit }' <<<"$archives")
[ -n "$mirror" ] || { echo "build-image.sh: this machine's apt has no bookworm archive" >&2; exit 1; }

step "debootstrap bookworm"
# Its package scripts, too, in a PID namespace of their own.
unshare --mount --pid --fork --mount-proc \
  debootstrap --variant=minbase --arch=amd64 bookworm "$root" "$mirror" >"$out/debootstrap.log" 2>&1 ||
  { tail -n 30 "$out/debootstrap.log" >&2; echo "build-image.sh: debootstrap failed" >&2; exit 1; }

awk '{ print "deb " $1 " " $2 " main" }' <<<"$archives" >"$root/etc/apt/sources.list"
# No service starts in the root (the guest's tests start their own server).
printf '#!/bin/sh\nexit 101\n' >"$root/usr/sbin/policy-rc.d"
chmod +x "$root/usr/sbin/policy-rc.d"
# debootstrap writes no hosts file: without it "localhost" doesn't resolve,
# and the Firebird server fails with "startup error (2)".
printf '127.0.0.1\tlocalhost\n::1\tlocalhost ip6-localhost ip6-loopback\n127.0.1.1\tx86-machine\n' >"$root/etc/hosts"
echo x86-machine >"$root/etc/hostname"

in_root dpkg --add-architecture i386
step "apt-get update"
in_root apt-get update -q >/dev/null
# The initramfs with only the disks' modules: with all of them it takes
# minutes to make, and longer to load under emulation.
apt_install initramfs-tools >"$out/initramfs-tools.log" 2>&1 ||
  { tail -n 40 "$out/initramfs-tools.log" >&2; echo "build-image.sh: installing initramfs-tools failed" >&2; exit 1; }
echo MODULES=list >"$root/etc/initramfs-tools/conf.d/x86-machine"
printf 'virtio_pci\nvirtio_blk\next4\n' >"$root/etc/initramfs-tools/modules"
step "installing the guest's packages"
# i386 packages' scripts print "Exec format error" where this machine's
# kernel runs no 32-bit programs: harmless, the guest's kernel runs them.
# shellcheck disable=SC2046
apt_install $(names "$here/packages") >"$out/packages.log" 2>&1 ||
  { tail -n 40 "$out/packages.log" >&2; echo "build-image.sh: installing the packages failed" >&2; exit 1; }
in_root apt-get clean
install -m 755 "$here/init" "$root/usr/local/sbin/x86-machine-init"

cp "$(ls "$root"/boot/vmlinuz-* | sort -V | tail -1)" "$out/vmlinuz"
cp "$(ls "$root"/boot/initrd.img-* | sort -V | tail -1)" "$out/initrd.img"

step "packing the root"
# Room for the guest's own writes: Wine prefixes (a 64-bit one with its 32-bit
# half holds 1.2 GB of DLLs), databases. The file stays sparse.
size_mb=$(( $(du -sm "$root" | cut -f1) * 11 / 10 + 8192 ))
mkfs.ext4 -q -F -L x86-machine -E root_owner=0:0 -d "$root" "$out/root.img" "${size_mb}M" >/dev/null

step "adding the build packages to the build root"
# shellcheck disable=SC2046
apt_install $(names "$here/build-packages") >"$out/build-packages.log" 2>&1 ||
  { tail -n 40 "$out/build-packages.log" >&2; echo "build-image.sh: installing the build packages failed" >&2; exit 1; }
in_root apt-get clean
step "done"
