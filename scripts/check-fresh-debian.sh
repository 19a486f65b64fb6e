#!/usr/bin/env bash
# Usage: check-fresh-debian.sh [12|13] [REPOSITORY]
#
# Tries the README's quick start as a new user would, on a freshly made
# minimal Debian root: makes the root with debootstrap from this machine's
# Debian mirror, adds a user in group sudo, and as that user gets the
# repository (git from apt, then git clone), runs ./run.sh under xvfb-run and
# then ./test.sh, printing each command's result, time and download size.
#
# REPOSITORY is cloned as it is committed (its HEAD; uncommitted changes are
# not seen); by default, the repository this script is in. Needs root (for
# debootstrap, chroot and mounts) and a network connection. Takes many
# minutes; it is not part of ./test.sh.
#
# The roots live below $ORVANE_FRESH_DEBIAN_DIR (default
# /var/tmp/orvane-fresh-debian): base-SUITE is the untouched debootstrap
# result, kept for the next run; root-SUITE is the copy a run uses, left there
# afterwards to look into and replaced by the next run.
set -euo pipefail

release=${1:-12}
case $release in
  12) suite=bookworm ;;
  13) suite=trixie ;;
  *)
    echo "usage: $0 [12|13] [REPOSITORY]" >&2
    exit 2
    ;;
esac
repository=${2:-$(dirname "$0")}
repository=$(git -C "$repository" rev-parse --show-toplevel)
commit=$(git -C "$repository" rev-parse HEAD)

if [[ $(id -u) -ne 0 ]]; then
  echo "check-fresh-debian.sh: needs root (debootstrap, chroot and mounts): sudo $0 $*" >&2
  exit 1
fi

work=${ORVANE_FRESH_DEBIAN_DIR:-/var/tmp/orvane-fresh-debian}
base=$work/base-$suite
root=$work/root-$suite
logs=$work/logs-$suite
user=tester
# Xvfb's abstract socket is shared with the host and other roots: keep clear
# of the display numbers xvfb-run picks by default.
display_from=$((300 + release))
# How long the window must keep running once it is up, and how long run.sh
# may take to get there (install, download and build on a slow machine).
window_hold_seconds=30
run_limit_seconds=5400

# The Debian mirrors this machine uses (deb822 or one-line sources).
first_uri() {
  local pattern=$1 uri=""
  if [[ -f /etc/apt/sources.list.d/debian.sources ]]; then
    uri=$(awk -v pattern="$pattern" '$1 == "URIs:" && $2 ~ pattern { print $2; exit }' \
      /etc/apt/sources.list.d/debian.sources)
  fi
  if [[ -z $uri && -f /etc/apt/sources.list ]]; then
    uri=$(awk -v pattern="$pattern" '$1 == "deb" && $2 ~ pattern { print $2; exit }' /etc/apt/sources.list)
  fi
  printf '%s\n' "$uri"
}
mirror=$(first_uri '/debian/?$')
mirror=${mirror:-http://deb.debian.org/debian}
security_mirror=$(first_uri '/debian-security/?$')
security_mirror=${security_mirror:-${mirror%/debian*}/debian-security}

elapsed() {
  local seconds=$1
  printf '%dm%02ds' $((seconds / 60)) $((seconds % 60))
}

# The processes whose root is the fresh root (Xvfb, gpg-agent...).
processes_in_root() {
  local link pid
  for link in /proc/[0-9]*/root; do
    pid=${link#/proc/}
    pid=${pid%/root}
    [[ $(readlink "$link" 2>/dev/null) == "$root" ]] && echo "$pid"
  done
  return 0
}

mounted_below() {
  awk -v root="$root" '$2 == root || index($2, root "/") == 1 { print $2 }' /proc/mounts | sort -r
}

release_root() {
  local pids mount_point
  mapfile -t pids < <(processes_in_root)
  if ((${#pids[@]} > 0)); then
    kill -TERM "${pids[@]}" 2>/dev/null || true
    sleep 2
    mapfile -t pids < <(processes_in_root)
    ((${#pids[@]} == 0)) || kill -KILL "${pids[@]}" 2>/dev/null || true
  fi
  while read -r mount_point; do
    [[ -n $mount_point ]] || continue
    umount "$mount_point" 2>/dev/null || umount -l "$mount_point"
  done < <(mounted_below)
}
trap release_root EXIT
trap "exit 130" INT TERM

in_root() { chroot "$root" "$@"; }
as_user() { chroot "$root" /usr/sbin/runuser -l "$user" -c "$1"; }

echo "check-fresh-debian: Debian $release ($suite) from $mirror, repository $repository at ${commit:0:12}"
echo "check-fresh-debian: logs in $logs"
mkdir -p "$work"
rm -rf "$logs"
mkdir -p "$logs"

# The base root, made once and kept.
if [[ ! -f $base/.complete ]]; then
  if ! command -v debootstrap >/dev/null; then
    echo "check-fresh-debian: installing debootstrap"
    DEBIAN_FRONTEND=noninteractive apt-get install -y -q debootstrap >"$logs/debootstrap-install.log" 2>&1 || {
      cat "$logs/debootstrap-install.log"
      exit 1
    }
  fi
  rm -rf "$base"
  start=$SECONDS
  if ! debootstrap --variant=minbase "$suite" "$base" "$mirror" >"$logs/debootstrap.log" 2>&1; then
    tail -n 30 "$logs/debootstrap.log"
    echo "check-fresh-debian: debootstrap of $suite failed"
    exit 1
  fi
  touch "$base/.complete"
  echo "check-fresh-debian: made the base root $base in $(elapsed $((SECONDS - start)))"
else
  echo "check-fresh-debian: reusing the base root $base"
fi

# A fresh copy of it for this run.
release_root
rm -rf "$root"
cp -a "$base" "$root"
rm -f "$root/.complete"

security_suite=$suite-security
cat >"$root/etc/apt/sources.list" <<EOF
deb $mirror $suite main
deb $mirror $suite-updates main
deb $security_mirror $security_suite main
EOF
cp /etc/resolv.conf "$root/etc/resolv.conf"
printf '127.0.0.1\tlocalhost %s\n' "$(hostname)" >"$root/etc/hosts"
# No services start inside the root.
printf '#!/bin/sh\nexit 101\n' >"$root/usr/sbin/policy-rc.d"
chmod 755 "$root/usr/sbin/policy-rc.d"

mount -t proc proc "$root/proc"
mount -t sysfs sysfs "$root/sys"
mount --bind /dev "$root/dev"
mount --bind /dev/pts "$root/dev/pts"
mount -t tmpfs -o mode=1777 tmpfs "$root/dev/shm"

# What a desktop installation with a sudo user has: sudo, and an X server
# (here Xvfb) for the window.
start=$SECONDS
if ! in_root env DEBIAN_FRONTEND=noninteractive sh -c \
  'apt-get update -q && apt-get install -y -q --no-install-recommends sudo xvfb xauth' \
  >"$logs/prepare.log" 2>&1; then
  tail -n 30 "$logs/prepare.log"
  echo "check-fresh-debian: preparing the root failed"
  exit 1
fi
in_root useradd --create-home --shell /bin/bash --groups sudo "$user"
echo "$user ALL=(ALL) NOPASSWD: ALL" >"$root/etc/sudoers.d/$user"
chmod 440 "$root/etc/sudoers.d/$user"
in_root apt-get clean
echo "check-fresh-debian: prepared the root (sudo, Xvfb, user $user in group sudo) in $(elapsed $((SECONDS - start)))"

# The repository, as a bare clone the user clones from, its HEAD the commit
# under test.
bare=$root/srv/orvane.git
git clone -q --bare --no-local "$repository" "$bare"
git -C "$bare" update-ref refs/heads/checked "$commit"
git -C "$bare" symbolic-ref HEAD refs/heads/checked
in_root chown -R "$user:$user" /srv/orvane.git

failures=0
summary=()

# What apt downloaded since its cache was last cleaned, in MB.
downloaded_mb() {
  find "$root/var/cache/apt/archives" -maxdepth 1 -name '*.deb' -printf '%s\n' |
    awk '{ total += $1 } END { printf "%.1f", total / 1000000 }'
}

# Runs one of the user's commands, timed, its output in logs/LOG.log; the
# packages apt downloaded for it are counted from apt's cache.
run_step() {
  local name=$1 log=$logs/$2.log command=$3 status=0 start seconds downloaded result
  in_root apt-get clean
  start=$SECONDS
  as_user "$command" >"$log" 2>&1 || status=$?
  seconds=$((SECONDS - start))
  downloaded=$(downloaded_mb)
  if ((status == 0)); then
    result=ok
  else
    result="FAILED (exit status $status)"
    failures=$((failures + 1))
    tail -n 40 "$log"
  fi
  summary+=("$(printf '%-34s %-24s %8s  %6s MB downloaded' "$name" "$result" "$(elapsed "$seconds")" "$downloaded")")
  echo "${summary[-1]}"
  return "$status"
}

# The window's program as seen from the host.
window_program=$root/home/$user/orvane/build/ui/orvane

window_pid() {
  local link pid
  for link in /proc/[0-9]*/exe; do
    [[ $(readlink "$link" 2>/dev/null) == "$window_program" ]] || continue
    pid=${link#/proc/}
    echo "${pid%/exe}"
    return 0
  done
  return 1
}

# ./run.sh under xvfb-run: it succeeds when the window starts and is still
# running $window_hold_seconds later, when it is ended.
run_window_step() {
  local name="./run.sh under xvfb-run" start seconds downloaded result status=0 launcher pid="" up=""
  in_root apt-get clean
  start=$SECONDS
  chroot "$root" /usr/sbin/runuser -l "$user" -c \
    "cd orvane && timeout $run_limit_seconds xvfb-run -a -n $display_from ./run.sh" \
    >"$logs/run.log" 2>&1 &
  launcher=$!
  while kill -0 "$launcher" 2>/dev/null; do
    if [[ -z $pid ]] && pid=$(window_pid); then
      up=$((SECONDS - start))
      echo "check-fresh-debian: the window is up after $(elapsed "$up"); ending it in ${window_hold_seconds}s"
      sleep "$window_hold_seconds"
      break
    fi
    pid=""
    sleep 2
  done
  if [[ -n $pid ]] && kill -0 "$pid" 2>/dev/null && [[ $(readlink "/proc/$pid/exe") == "$window_program" ]]; then
    # timeout passes the signal on to run.sh, xvfb-run and the window.
    mapfile -t timeouts < <(for link in /proc/[0-9]*/exe; do
      [[ $(readlink "$link" 2>/dev/null) == "$root/usr/bin/timeout" ]] && { p=${link#/proc/}; echo "${p%/exe}"; }
    done)
    ((${#timeouts[@]} > 0)) && kill -TERM "${timeouts[@]}" 2>/dev/null
    wait "$launcher" || true
    result="ok (window up, ended)"
  else
    wait "$launcher" || status=$?
    result="FAILED (no window running; exit status $status)"
    failures=$((failures + 1))
    tail -n 40 "$logs/run.log"
  fi
  seconds=$((SECONDS - start))
  downloaded=$(downloaded_mb)
  summary+=("$(printf '%-34s %-24s %8s  %6s MB downloaded' "$name" "$result" "$(elapsed "$seconds")" "$downloaded")")
  echo "${summary[-1]}"
}

echo "check-fresh-debian: as $user (group sudo), following the README:"
if run_step "sudo apt-get install git" git-install "sudo apt-get install -y git" &&
  run_step "git clone" git-clone "git clone /srv/orvane.git orvane"; then
  run_window_step
  run_step "./test.sh" test "cd orvane && ./test.sh" || true
fi

echo
echo "check-fresh-debian: Debian $release ($suite), commit ${commit:0:12}, on $(nproc) cores:"
printf '  %s\n' "${summary[@]}"
if ((failures > 0)); then
  echo "check-fresh-debian: Debian $release ($suite): FAILED ($failures command(s)); logs in $logs"
  exit 1
fi
echo "check-fresh-debian: Debian $release ($suite): success"
