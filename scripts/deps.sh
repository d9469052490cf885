#!/usr/bin/env bash
# Installs what building, running and testing need on this machine, where it is missing
# (the list: scripts/packages.sh).
set -euo pipefail
here=$(dirname "$0")
. "$here/packages.sh"
. /etc/os-release
mapfile -t packages < <(tessera_packages "${VERSION_CODENAME:-bookworm}")

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# npm comes with some builds of nodejs; Debian's own package only where the command is missing.
command -v npm >/dev/null || missing+=(npm)
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
$sudo apt-get -o DPkg::Lock::Timeout=600 update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "${missing[@]}"
