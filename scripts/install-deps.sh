#!/usr/bin/env bash
# Installs, only when missing, every Debian package Pagewatch needs to build,
# run and test. A warm run checks with dpkg and returns at once.
set -euo pipefail

packages=(
  # build
  build-essential cmake ninja-build pkg-config git
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  clang libclang-rt-14-dev clang-format clang-tidy
  # libraries
  libx11-dev libxfixes-dev libxss-dev libgl-dev libglx-dev libgl1-mesa-dev libglu1-mesa-dev
  libfreetype-dev libjpeg62-turbo-dev libpng-dev zlib1g-dev libexpat1-dev
  libssl-dev ca-certificates libdeflate-dev
  # runtime: Mesa GL, fonts
  libgl1-mesa-dri libglx-mesa0
  fonts-liberation2 fonts-stix fonts-dejavu-core hershey-fonts-data
  # test peers and tools
  xvfb xauth xdotool x11-apps x11-utils imagemagick
  nginx vsftpd wget curl iproute2 util-linux procps openssl tinyproxy
  # packaging and its checks
  dpkg-dev fakeroot file lintian mandoc desktop-file-utils systemd
  # the peer image viewer of the benchmarks
  feh
)

missing=()
for p in "${packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "installing: ${missing[*]}"
if [ "$(id -u)" -ne 0 ]; then
  echo "install-deps: run as root to install the missing packages" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}"
# nginx, vsftpd and tinyproxy are test peers started by the tests themselves, never as services
for s in nginx vsftpd tinyproxy; do
  if command -v systemctl >/dev/null 2>&1; then systemctl disable --now "$s" >/dev/null 2>&1 || true; fi
  if command -v service >/dev/null 2>&1; then service "$s" stop >/dev/null 2>&1 || true; fi
done
