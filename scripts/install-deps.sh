#!/usr/bin/env bash
# Installs, with apt-get, the Debian 12 packages that Palvex needs to build,
# run and test, but only those that are missing.
#   scripts/install-deps.sh --fuzz   also clang and libFuzzer (scripts/fuzz.sh)
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  qt6-base-dev qt6-multimedia-dev libgl1-mesa-dev
  libzip-dev libgtest-dev libbenchmark-dev
  clang-format xvfb xauth
  qt6-translations-l10n desktop-file-utils appstream
  libcurl4-openssl-dev qtkeychain-qt6-dev python3-pyftpdlib python3-openssl openssl
  gnome-keyring dbus
)
# libFuzzer's runtime is only recommended by clang: it is named here.
if [ "${1:-}" = "--fuzz" ]; then
  packages+=(clang libclang-rt-14-dev)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Asennetaan puuttuvat paketit: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
