# What building, running, testing, packaging and benchmarking need, as Debian package names.
# Sourced by scripts/deps.sh (this machine) and scripts/debian13.sh (the Debian 13 root).
#
#   tessera_packages CODENAME    prints the names for that release, one a line

tessera_packages() {
  local release=$1
  local common=(
    cmake g++ make pkg-config python3
    qt6-base-dev qt6-base-dev-tools qt6-webengine-dev qt6-webengine-dev-tools
    qt6-l10n-tools qt6-translations-l10n
    qt6-base-private-dev qt6-declarative-private-dev
    libqt6webenginecore6-bin libgl-dev qt6-qpa-plugins
    libgtest-dev libgmock-dev googletest libbenchmark-dev
    xvfb xauth openbox xdotool x11-utils x11-xserver-utils imagemagick
    fonts-noto-cjk fonts-dejavu-core
    dbus python3-dbus python3-gi libglib2.0-bin openssl libnss3-tools sqlite3
    desktop-file-utils appstream lintian dpkg-dev fakeroot file librsvg2-bin help2man man-db
    weston qt6-wayland at-spi2-core python3-pyatspi gir1.2-atspi-2.0
    clang
    ffmpeg libxdamage-dev libx11-dev nodejs
    libsecret-1-dev libxss-dev libxext-dev gnome-keyring libsecret-tools
    libwayland-dev wayland-protocols
  )
  # The few names that differ between the releases.
  local differ=()
  case $release in
    # Debian 13's qt6-base-dev holds the OpenGL module's headers.
    bookworm) differ=(libclang-rt-14-dev libqt6opengl6-dev) ;;
    # The root is also where the benchmarks compare with the release's own browser.
    trixie) differ=(libclang-rt-19-dev npm chromium) ;;
    *)
      echo "tessera_packages: no names of its own for '$release'; using Debian 12's" >&2
      differ=(libclang-rt-14-dev libqt6opengl6-dev)
      ;;
  esac
  printf '%s\n' "${common[@]}" "${differ[@]}"
}
