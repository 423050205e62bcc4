#!/usr/bin/env bash
# Installs every Debian 12 package that the build, the tests and the program need.
# Safe to run again; needs root (or sudo).
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins qt6-translations-l10n libgl-dev
  qt6-tools-dev qt6-l10n-tools
  libarchive-dev libxcb1-dev
  # liblhasa: LZH methods libarchive lacks (-lh1- to -lh4-, -lz5-, -lzs-, -pm0- to -pm2-)
  liblhasa-dev
  libgtest-dev libbenchmark-dev
  clang libclang-rt-14-dev
  fonts-noto-cjk fonts-ipafont-gothic fontconfig
  xvfb xauth xdotool xclip x11-utils imagemagick openbox xfce4-clipman python3 genisoimage
  weston xwayland
  # the end-to-end checks' accessibility bus on their private session bus (with
  # dbus-daemon and python3-gi below), where tests/e2e/atspi.py finds the
  # program's controls by name; dbus-send starts it
  dbus-bin at-spi2-core gir1.2-atspi-2.0
  jlha-utils lhasa zip unzip libarchive-tools libjpeg-turbo-progs libjpeg62-turbo-dev
  locales xdg-utils
  # the wallpaper portal's stand-in on a private session bus (tst_DesktopBackground)
  dbus-daemon python3-gi
  dpkg-dev file lintian appstream
  # images of the test disc made with another writer (Rock Ridge relocation, files of several extents)
  xorriso
  # chdman: CHD images are opened through it, and the tests make one
  mame-tools
  # zlib's CRC32 for the sums compared with preservation DATs (--check --dat)
  zlib1g-dev
  # OpenSSL's MD5 and SHA-1 for the same sums, one thread each
  libssl-dev
  # crc32, against which bench_PreservationDat times the sums
  libarchive-zip-perl
  # DOS programs of the disc run in DOSBox; the e2e check assembles one with nasm
  dosbox nasm
)

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi
