#!/usr/bin/env bash
# Installs every Debian package that building, testing and running the two
# programs needs. Safe to run again: it only installs what is missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6opengl6-dev libgl-dev libglx-dev
  qt6-svg-dev desktop-file-utils shared-mime-info dpkg-dev
  qt6-image-formats-plugins
  libfreetype-dev libfontconfig-dev libharfbuzz-dev libicu-dev libssl-dev libpoppler-qt6-dev libpoppler-private-dev libxml2-dev zlib1g-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev lld
  fonts-dejavu-core fonts-urw-base35 fontconfig
  fonts-noto-core fonts-noto-cjk fonts-thai-tlwg fonts-lohit-deva fonts-stix fonts-kacst fonts-sil-padauk
  fonts-tibetan-machine fonts-tlwg-kinnari-ttf fonts-lao fonts-junicode fonts-sil-awami-nastaliq culmus
  fonts-noto-color-emoji fonts-noto-extra fonts-khmeros fonts-taml-tscu fonts-deva-extra fonts-lohit-telu
  poppler-utils libxml2-utils t1utils unicode-data python3 python3-fonttools openssl binutils
  dbus dbus-x11 libglib2.0-bin xvfb xauth x11-apps imagemagick
  qt6-image-formats-plugins libtiff-tools gnustep-base-runtime
)

# One dpkg-query for all of them: it prints the packages it knows, "ii" for
# those installed.
installed=$(dpkg-query -W -f='${db:Status-Abbrev}${Package}\n' "${packages[@]}" 2>/dev/null | awk '$1 == "ii" { print $2 }' || true)
missing=()
for p in "${packages[@]}"; do
  grep -qxF "$p" <<<"$installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive

# Another installation (unattended upgrades, a package manager window) may
# hold the package manager's lock: apt waits for it up to the timeout, and a
# lock apt does not wait for (the package lists') is tried again.
apt_get() {
  local log attempt
  log=$(mktemp)
  for attempt in $(seq 1 60); do
    if $SUDO apt-get -o DPkg::Lock::Timeout=600 "$@" 2>"$log"; then
      cat "$log" >&2
      rm -f "$log"
      return 0
    fi
    cat "$log" >&2
    if ! grep -qiE 'could not get lock|unable to lock|is held by process' "$log"; then
      rm -f "$log"
      return 1
    fi
    echo "install-deps: the package manager is busy; waiting for it ($attempt)" >&2
    sleep 10
  done
  rm -f "$log"
  return 1
}

apt_get update -q
apt_get install -y -q --no-install-recommends "${missing[@]}"
