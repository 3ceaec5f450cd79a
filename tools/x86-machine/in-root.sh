#!/usr/bin/env bash
# Runs a command inside a Debian root folder (the emulated PC's build root),
# as root, in mount, PID and IPC namespaces of its own: package scripts there
# see only their own processes (Firebird's stop fbguard by name, which would
# otherwise reach the machine's test servers), and every mount made for the
# command goes when it ends.
# Usage: in-root.sh ROOT [--bind DIR]... [--] COMMAND [ARGUMENT...]
#   --bind DIR: the machine's folder DIR, at the same path inside the root
set -euo pipefail
# chroot and mount need root: asked for through sudo where this isn't root.
[ "$(id -u)" -eq 0 ] || exec sudo -- "$0" "$@"
root=$(realpath "${1:?usage: in-root.sh ROOT [--bind DIR]... [--] COMMAND...}")
shift
binds=()
while [ "${1:-}" = --bind ]; do
  binds+=("$(realpath "$2")")
  shift 2
done
[ "${1:-}" = -- ] && shift
[ $# -gt 0 ] || { echo "in-root.sh: no command" >&2; exit 2; }

# The name service's files, for the package downloads.
[ -e /etc/resolv.conf ] && cp -L /etc/resolv.conf "$root/etc/resolv.conf" 2>/dev/null || true

exec unshare --mount --pid --ipc --fork --propagation private -- bash -c '
  set -euo pipefail
  root=$1; count=$2; shift 2
  mount -t proc proc "$root/proc"
  mount -t sysfs sysfs "$root/sys"
  mount --bind /dev "$root/dev"
  mount --bind /dev/pts "$root/dev/pts"
  mount -t tmpfs tmpfs "$root/tmp"
  for _ in $(seq "$count"); do
    mkdir -p "$root$1"
    mount --bind "$1" "$root$1"
    shift
  done
  exec chroot "$root" /usr/bin/env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    HOME=/root LANG=C.UTF-8 DEBIAN_FRONTEND=noninteractive "$@"
' in-root "$root" "${#binds[@]}" "${binds[@]}" "$@"
