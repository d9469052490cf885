#!/usr/bin/env bash
# Debian 13 beside this machine's Debian 12: a root made once with debootstrap from the Debian
# mirror in this machine's apt configuration, kept outside the work tree, and entered only in
# a private mount and PID namespace, so nothing stays mounted once a run ends or is killed.
#
#   scripts/debian13.sh root           make the root (once) and install what is missing in it
#   scripts/debian13.sh test           the unit, integration and e2e tiers of a copy of the tree
#   scripts/debian13.sh deb DIR        the package built there, checked with lintian, into DIR
#   scripts/debian13.sh bench DIR ...  the start-up and playback figures there, into DIR
#                                      (bench/platforms.py runs it and prints the table)
#   scripts/debian13.sh shell          an interactive shell in a copy of the tree
#
# TESSERA_DEBIAN13_ROOT moves the root (default /var/cache/tessera/debian13); JOBS sets the
# build's job count. Where the root cannot be made or entered (no root rights, no private
# namespaces, no debootstrap, no mirror), the script says why in one line and exits with 77.
set -euo pipefail

release=trixie
root=${TESSERA_DEBIAN13_ROOT:-/var/cache/tessera/debian13}
root=${root%/}
ready=$root/.tessera-ready
lock=$root.lock
here=$(cd "$(dirname "$0")" && pwd)
tree=$(cd "$here/.." && pwd)
unavailable=77

say() { echo "debian13: $*" >&2; }
skip() { say "skipped: $*"; exit $unavailable; }

# True where anything is mounted at or under the folder, in this mount namespace.
mounted_under() {
  local dir
  dir=$(realpath -m "$1")
  awk -v d="$dir" '{ p = $5; gsub(/\\040/, " ", p); if (p == d || index(p, d "/") == 1) found = 1 }
    END { exit !found }' /proc/self/mountinfo
}

# rm -rf that refuses where anything is mounted under the folder (a delete through a bind
# mount of /dev would delete the host's device nodes).
remove_tree() {
  [ -e "$1" ] || return 0
  if mounted_under "$1"; then
    say "not removing $1: something is mounted under it"
    return 1
  fi
  rm -rf --one-file-system -- "$1"
}

# The first Debian archive of this machine's apt configuration (deb822 .sources files and
# one-line sources.list), skipping the security archive.
host_mirror() {
  local f
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    awk 'BEGIN { RS = ""; FS = "\n" }
      {
        uris = ""; suites = ""; types = ""; enabled = 1
        for (i = 1; i <= NF; i++) {
          if ($i ~ /^#/) continue
          split($i, kv, ":[ \t]*")
          key = tolower(kv[1]); value = substr($i, length(kv[1]) + 2); sub(/^[ \t]+/, "", value)
          if (key == "uris") uris = value
          if (key == "suites") suites = value
          if (key == "types") types = value
          if (key == "enabled" && tolower(value) == "no") enabled = 0
        }
        if (!enabled || types !~ /(^| )deb( |$)/ || suites ~ /security/) next
        if (suites ~ /(bookworm|trixie|stable|bullseye)/) { split(uris, u, " "); print u[1]; exit }
      }' "$f"
  done
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] || continue
    awk '$1 == "deb" {
        i = 2; if ($i ~ /^\[/) { while ($i !~ /\]$/) i++; i++ }
        if ($(i + 1) ~ /security/) next
        if ($(i + 1) ~ /(bookworm|trixie|stable|bullseye)/) { print $i; exit }
      }' "$f"
  done
}

# The security archive of this machine's configuration, where it has one.
host_security_mirror() {
  cat /etc/apt/sources.list.d/*.sources /etc/apt/sources.list /etc/apt/sources.list.d/*.list \
    2>/dev/null | grep -v '^[[:space:]]*#' | grep -o -E 'https?://[^ ]*debian-security[^ ]*' |
    head -n 1 || true
}

wanted_packages() {
  # shellcheck source=scripts/packages.sh
  . "$here/packages.sh"
  tessera_packages "$release"
}

# Runs a command inside the root, in namespaces of its own: mounts, PIDs (everything started
# inside ends with it), and with NET=isolated a network of its own with only the loopback.
# The root becomes the namespace's root by pivot_root, not chroot: the engine's sandbox makes
# user namespaces, which the kernel refuses inside a chroot.
enter() {
  local net=()
  [ "${NET:-shared}" = isolated ] && net=(--net)
  unshare --mount --propagation private --pid --fork --kill-child "${net[@]}" -- \
    "$here/debian13.sh" __inside "$@"
}

# The part of enter() that runs in the new namespaces.
inside() {
  mount --bind "$root" "$root"
  mount --rbind /dev "$root/dev"
  mount --make-rslave "$root/dev"
  mount -t tmpfs -o nosuid,nodev,mode=1777 tmpfs "$root/dev/shm"
  mount -t proc -o nosuid,nodev,noexec proc "$root/proc"
  mount --rbind /sys "$root/sys"
  mount --make-rslave "$root/sys"
  [ -e /etc/resolv.conf ] && cp -L /etc/resolv.conf "$root/etc/resolv.conf" 2>/dev/null || true
  if [ "${NET:-shared}" = isolated ]; then
    ip link set lo up
  fi
  mkdir -p "$root/.host"
  cd "$root"
  pivot_root . .host
  cd /
  umount -l /.host
  exec env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    HOME=/root LANG=C.UTF-8 TERM="${TERM:-dumb}" DEBIAN_FRONTEND=noninteractive \
    JOBS="${JOBS:-}" RUNS="${RUNS:-}" REPETITIONS="${REPETITIONS:-}" \
    PLAYBACK_RUNS="${PLAYBACK_RUNS:-}" QUICK="${QUICK:-}" "$@"
}

need_root_rights() {
  [ "$(id -u)" -eq 0 ] && return 0
  if command -v sudo >/dev/null && sudo -n true 2>/dev/null; then
    exec sudo -n --preserve-env=TESSERA_DEBIAN13_ROOT,TESSERA_PLAYER_LIBRARY,JOBS,RUNS,REPETITIONS,PLAYBACK_RUNS,QUICK \
      "$0" "$@"
  fi
  skip "making and entering the Debian 13 root needs root rights (run as root or with sudo)"
}

apt_options() {
  # The same validity checks as this machine's own apt (a mirror that serves a fixed
  # snapshot has Release files past their date).
  local name value
  for name in Acquire::Check-Valid-Until Acquire::Check-Date Acquire::http::Proxy Acquire::https::Proxy; do
    value=$(apt-config dump "$name" 2>/dev/null | awk -v n="$name" '$1 == n { v = $2; gsub(/[";]/, "", v); print v }')
    [ -n "$value" ] && echo "$name \"$value\";"
  done
  echo 'APT::Install-Recommends "false";'
  echo 'Dpkg::Use-Pty "false";'
}

bootstrap() {
  command -v debootstrap >/dev/null || {
    say "installing debootstrap"
    DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -y -qq \
      --no-install-recommends debootstrap >/dev/null 2>&1 || true
  }
  command -v debootstrap >/dev/null || skip "debootstrap is not installed and could not be installed"
  [ -e /usr/share/debootstrap/scripts/$release ] || skip "this debootstrap does not know Debian $release"
  local mirror security partial started
  mirror=$(host_mirror | head -n 1)
  [ -n "$mirror" ] || skip "no Debian mirror in this machine's apt configuration"
  security=$(host_security_mirror)
  partial=$root.partial
  remove_tree "$partial" || skip "a half-made root at $partial is in use"
  mkdir -p "$(dirname "$root")"
  say "making the Debian 13 root in $root from $mirror"
  started=$SECONDS
  # debootstrap mounts /proc and /sys in the target: a namespace of its own keeps them there.
  if ! unshare --mount --propagation private --pid --fork --kill-child -- \
    debootstrap --variant=minbase --include=mount \
    "$release" "$partial" "$mirror" >"$root.debootstrap.log" 2>&1; then
    tail -n 5 "$root.debootstrap.log" >&2
    remove_tree "$partial" || true
    skip "debootstrap of Debian $release from $mirror failed (log: $root.debootstrap.log)"
  fi
  {
    echo "deb $mirror $release main"
    echo "deb $mirror $release-updates main"
    [ -n "$security" ] && echo "deb $security $release-security main"
  } >"$partial/etc/apt/sources.list"
  apt_options >"$partial/etc/apt/apt.conf.d/90tessera"
  # Services never start inside the root.
  printf '#!/bin/sh\nexit 101\n' >"$partial/usr/sbin/policy-rc.d"
  chmod 755 "$partial/usr/sbin/policy-rc.d"
  mv "$partial" "$root"
  say "debootstrap took $((SECONDS - started)) s"
}

# Installs what the list holds and the root lacks; makes the user that starts the package.
# The packages of the list that the root lacks, one a line.
missing_packages() {
  local wanted
  mapfile -t wanted < <(wanted_packages)
  enter sh -c 'for p; do dpkg-query -W -f="\${Status}" "$p" 2>/dev/null |
    grep -q "install ok installed" || echo "$p"; done' sh "${wanted[@]}"
}

# True where the root is made, holds every package of the list and has the user.
root_complete() {
  [ -e "$ready" ] && [ -z "$(missing_packages)" ] &&
    enter sh -c 'id -u tessera >/dev/null 2>&1'
}

install_packages() {
  local missing started
  mapfile -t missing < <(missing_packages)
  if [ ${#missing[@]} -gt 0 ]; then
    say "installing in the root: ${missing[*]}"
    started=$SECONDS
    if ! enter sh -c 'apt-get update -qq && apt-get install -y -qq "$@"' sh "${missing[@]}" \
      >"$root.apt.log" 2>&1; then
      tail -n 5 "$root.apt.log" >&2
      skip "installing ${missing[*]} in the Debian 13 root failed (log: $root.apt.log)"
    fi
    say "installing took $((SECONDS - started)) s"
  fi
  enter sh -c 'id -u tessera >/dev/null 2>&1 || useradd --create-home --shell /bin/bash tessera'
  date -u +%FT%TZ >"$ready"
}

# Makes the root where it is missing, brings its packages up to date; holds the lock.
prepare() {
  unshare --mount --propagation private --pid --fork --kill-child -- true 2>/dev/null ||
    skip "this machine allows no private mount and PID namespaces (unshare)"
  mkdir -p "$(dirname "$lock")"
  exec 9>"$lock"
  # A complete root is only read: runs share it, and a long one (a shell) keeps no other
  # from starting. Only making it or installing into it needs the root to itself.
  flock -s 9
  if [ -d "$root" ] && root_complete; then
    return 0
  fi
  flock -u 9
  flock -x 9
  [ -d "$root" ] || bootstrap
  install_packages
  # Later steps share the root; another run may only read it meanwhile.
  flock -s 9
}

# A fresh folder in the root's /var/tmp with a copy of the tree (tracked files and new ones
# not ignored, as they stand in the working tree); prints its path inside the root.
copy_tree() {
  local runs dir
  runs=$root/var/tmp/tessera-runs
  mkdir -p "$runs"
  dir=$(mktemp -d "$runs/run.XXXXXXXX")
  chmod 755 "$dir"
  mkdir "$dir/src"
  (cd "$tree" && git ls-files -z --cached --others --exclude-standard |
    xargs -0 -r sh -c 'for f; do [ -e "$f" ] && printf "%s\0" "$f"; done' sh |
    tar --null -T - -cf -) | tar -xf - -C "$dir/src"
  echo "${dir#"$root"}"
}

# Removes a run's folder; called only after the namespace of the run has ended.
drop_run() {
  remove_tree "$root$1" || say "left $root$1 in place"
}

# The run's folder inside the root, removed when the script ends.
run=
trap '[ -z "$run" ] || drop_run "$run"' EXIT

run_in_copy() {  # script run by bash in the copy's folder (made here unless made before), args...
  local status=0
  [ -n "$run" ] || run=$(copy_tree)
  NET=${NET:-isolated} enter bash -c "cd '$run/src' && $1" bash "${@:2}" || status=$?
  return $status
}

tier() {
  local started=$SECONDS status=0
  run_in_copy '
    set -e
    jobs=${JOBS:-$(nproc)}
    status=0
    echo "== Debian 13: $(. /etc/os-release; echo "$PRETTY_NAME"), Qt $(qtpaths6 --qt-version 2>/dev/null) =="
    cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    cmake --build build -j "$jobs" >../build.log 2>&1 || { tail -n 60 ../build.log; exit 1; }
    if grep -q "warning:" ../build.log; then
      grep -A3 "warning:" ../build.log | head -n 80
      echo "$(grep -c "warning:" ../build.log) build warnings on Debian 13"
      status=1
    fi
    echo "== Debian 13: unit, integration and e2e =="
    ctest --test-dir build --output-on-failure -j "$jobs" || status=1
    exit $status
  ' || status=$?
  say "tier took $((SECONDS - started)) s"
  return $status
}

# Builds the package there, checks it with lintian, installs it with apt and starts it as a
# user from an empty folder (scripts/check_package.py), then removes it from the root again.
package() {  # folder on this machine for the package and the screenshot
  local out=$1 status=0
  mkdir -p "$out"
  out=$(cd "$out" && pwd)
  # Installing changes the root: no other run meanwhile.
  flock -x -w 3600 9
  run=$(copy_tree)
  NET=isolated enter bash -c '
    set -e
    cd "$1/src"
    cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    cmake --build build -j "${JOBS:-$(nproc)}" >/dev/null
    (cd build && cpack -G DEB >/dev/null)
    deb=$(ls build/tessera_*.deb)
    echo "== Debian 13: $(basename "$deb") =="
    dpkg-deb -f "$deb" Version Depends
    status=0
    lintian --fail-on error,warning "$deb" && echo "lintian: clean" || status=1
    apt-get install -y -qq "./$deb" >/dev/null 2>&1 || { echo "apt could not install $deb"; exit 1; }
    python3 scripts/check_package.py tessera "$1/start.png" || status=1
    apt-get remove -y -qq tessera >/dev/null 2>&1 || true
    exit $status
  ' bash "$run" || status=$?
  cp "$root$run"/src/build/tessera_*.deb "$out"/ 2>/dev/null || true
  cp "$root$run"/start.png "$out"/debian13-start.png 2>/dev/null || true
  return $status
}

# The start-up and playback benchmarks there (bench/platforms.py --measure); the figures
# go to DIR/figures.json. The playback page's player library comes from this machine's build
# (TESSERA_PLAYER_LIBRARY: the folder npm filled there), as the root trusts only Debian's
# certificate authorities.
bench() {  # folder for the figures, bench/platforms.py options...
  local out=$1 status=0
  shift
  mkdir -p "$out"
  out=$(cd "$out" && pwd)
  run=$(copy_tree)
  if [ -n "${TESSERA_PLAYER_LIBRARY:-}" ] && [ -d "$TESSERA_PLAYER_LIBRARY" ]; then
    mkdir -p "$root$run/src/build/bench"
    cp -a "$TESSERA_PLAYER_LIBRARY" "$root$run/src/build/bench/playback-npm"
  fi
  NET=isolated run_in_copy 'cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null &&
    cmake --build build -j "${JOBS:-$(nproc)}" >/dev/null &&
    python3 bench/platforms.py --build build --measure ../figures.json "$@"' "$@" || status=$?
  cp "$root$run/figures.json" "$out/" 2>/dev/null || true
  return $status
}

case ${1:-} in
  __inside) shift; inside "$@" ;;
  root) need_root_rights "$@"; prepare ;;
  test) need_root_rights "$@"; prepare; tier ;;
  deb) need_root_rights "$@"; prepare; package "${2:?folder for the package}" ;;
  bench) need_root_rights "$@"; prepare; shift; bench "${1:?folder for the figures}" "${@:2}" ;;
  shell) need_root_rights "$@"; prepare; run_in_copy 'exec bash -i' ;;
  *) sed -n '2,/^set -euo/p' "$0" | sed '$d' | sed 's/^# \{0,1\}//' >&2; exit 2 ;;
esac
