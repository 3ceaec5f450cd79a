#!/usr/bin/env bash
# Makes (once) a Debian 13 root file system holding the Firebird 4 server and
# tools, for tools/firebird4-server.sh, and prints its path. Debian 12 has no
# Firebird 4; Debian 13 has it, so it goes into a chroot of its own and the
# host's packages and apt sources stay as they are.
# The root is kept outside the clone, under ${AC_CACHE_DIR:-~/.cache/aggiornacomuni},
# named after a hash of what goes into it (the suite, the packages and this
# script), and made again only when one of them changes.
# Needs root (or sudo): debootstrap, chroot and mount.
set -euo pipefail

suite=trixie
mirror=${AC_DEBIAN_MIRROR:-http://deb.debian.org/debian}
packages=(firebird4.0-server firebird4.0-utils)

as_root() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }

key=$({ echo "$suite ${packages[*]}"; cat "${BASH_SOURCE[0]}"; } | sha256sum | cut -c1-16)
cache=${AC_CACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/aggiornacomuni}
root=$cache/firebird4-$key
mkdir -p "$cache"

# One maker at a time; the others wait for it and use its root.
exec 9>"$cache/firebird4.lock"
flock 9
if [ -e "$root/.complete" ]; then
  as_root touch "$root/.complete"
  echo "$root"
  exit 0
fi

work=$(mktemp -d "$cache/firebird4-making.XXXXXX")
trap 'as_root rm -rf --one-file-system "$work"' EXIT
log=$work/make.log
echo "firebird4-chroot: making Debian $suite with ${packages[*]} in $root" >&2
started=$(date +%s)

# Package scripts stop and start services by name (the Firebird server's
# stop fbguard by name): inside a PID namespace of their own, with /proc
# mounted for it, they see only their own processes and can't stop the
# host's Firebird servers. Nothing is started: policy-rc.d says no.
cat > "$work/make-root.sh" <<'SCRIPT'
set -euo pipefail
suite=$1 mirror=$2 target=$3
shift 3
debootstrap --variant=minbase "$suite" "$target" "$mirror"
printf '#!/bin/sh\nexit 101\n' > "$target/usr/sbin/policy-rc.d"
chmod +x "$target/usr/sbin/policy-rc.d"
# debootstrap writes none, and the server resolves "localhost".
printf '127.0.0.1\tlocalhost\n::1\tlocalhost ip6-localhost ip6-loopback\n' > "$target/etc/hosts"
mount -t proc proc "$target/proc"
chroot "$target" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "$@"
chroot "$target" apt-get clean
umount "$target/proc"
rm -rf "$target/var/lib/apt/lists/"*
# The server writes its log into its root folder; each server binds its own
# file over this one.
: > "$target/usr/lib/x86_64-linux-gnu/firebird/4.0/firebird4.0.log"
SCRIPT
if ! as_root unshare --mount --pid --fork --kill-child bash "$work/make-root.sh" "$suite" "$mirror" "$work/root" \
  "${packages[@]}" >"$log" 2>&1; then
  cp "$log" "$cache/firebird4-failed.log"
  echo "firebird4-chroot: making the root failed (whole log: $cache/firebird4-failed.log); its end:" >&2
  tail -n 30 "$log" >&2
  exit 1
fi
as_root mv "$log" "$work/root/.make.log"
as_root mv "$work/root" "$root"
as_root touch "$root/.complete"

# Roots of other keys that no run has used for a day go (two clones with
# different scripts may use theirs at the same time).
find "$cache" -maxdepth 2 -path "$cache/firebird4-*/.complete" -mtime +0 -printf '%h\n' |
  while read -r old; do [ "$old" = "$root" ] || as_root rm -rf --one-file-system "$old"; done

echo "firebird4-chroot: made in $(( $(date +%s) - started )) s, $(du -sh "$root" | cut -f1)" >&2
echo "$root"
