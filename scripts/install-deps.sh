#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the program need, when
# any of them is missing. Does nothing (and needs no network) when all are there.
# Run by root, it calls apt-get itself; otherwise through sudo. Without either,
# it says what to run as root and fails.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev liburing-dev
  qt6-tools-dev qt6-l10n-tools qt6-translations-l10n
  googletest libgtest-dev libgmock-dev
  libcli11-dev nlohmann-json3-dev libtag1-dev
  fonts-dejavu-core fonts-dejavu-extra fonts-liberation
  dpkg-dev file desktop-file-utils appstream groff-base
  libxkbcommon-dev
  g++-mingw-w64-x86-64-posix mingw-w64-x86-64-dev libz-mingw-w64-dev libutfcpp-dev wine64
)

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done
((${#missing[@]} > 0)) || exit 0

as_root=()
if [[ $(id -u) -ne 0 ]]; then
  if ! command -v sudo >/dev/null; then
    cat >&2 <<MESSAGE
install-deps.sh: these Debian packages are missing, and installing them needs
root, but sudo is not installed. Install them as root (su asks for root's
password), then run this again:

  su -c 'apt-get update && apt-get install -y --no-install-recommends ${missing[*]}'

(Or, as root, install sudo and add yourself to group sudo:
  su -c 'apt-get install -y sudo && usermod -aG sudo $(id -un)'
then log out and in again.)
MESSAGE
    exit 1
  fi
  # sudo clears the environment, so the setting goes through env.
  as_root=(sudo)
fi

echo "install-deps.sh: installing ${#missing[@]} Debian package(s) and what they need: ${missing[*]}"

# The lock timeout waits for an apt run that is already going (on a new
# machine, often the automatic updates) instead of failing at once.
apt=("${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600)
"${apt[@]}" update
"${apt[@]}" install -y --no-install-recommends "${missing[@]}"
