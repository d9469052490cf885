#!/usr/bin/env bash
# Installs what building, running and testing need, where it is missing (Debian 12).
set -euo pipefail

packages=(
  cmake g++ make pkg-config python3
  qt6-base-dev qt6-base-dev-tools qt6-webengine-dev qt6-webengine-dev-tools
  qt6-l10n-tools qt6-translations-l10n
  qt6-base-private-dev qt6-declarative-private-dev
  libqt6webenginecore6-bin libqt6opengl6-dev libgl-dev qt6-qpa-plugins
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  xvfb xauth openbox xdotool x11-utils x11-xserver-utils imagemagick
  fonts-noto-cjk fonts-dejavu-core
  dbus python3-dbus python3-gi libglib2.0-bin openssl libnss3-tools sqlite3
  desktop-file-utils appstream lintian dpkg-dev fakeroot file librsvg2-bin help2man man-db
  weston qt6-wayland at-spi2-core python3-pyatspi gir1.2-atspi-2.0
  clang libclang-rt-14-dev
  ffmpeg libxdamage-dev nodejs
)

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
