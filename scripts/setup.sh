#!/usr/bin/env bash
# Installs every Debian package that building, testing and running kvelar need.
# Safe to run again; works as root or through sudo; asks nothing.
set -euo pipefail

packages=(
  g++ cmake make pkg-config git
  qt6-base-dev qt6-multimedia-dev qt6-translations-l10n libgl-dev
  fonts-dejavu-core fonts-dejavu-extra
  libgtest-dev libgmock-dev libbenchmark-dev
  libxxhash-dev
  clang libclang-rt-14-dev clang-format
  python3 hunspell hunspell-ru hunspell-tools
  pulseaudio pulseaudio-utils
  xvfb openbox x11-utils xdotool
  librsvg2-bin desktop-file-utils appstream dpkg-dev lintian
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

if [ "$(id -u)" -eq 0 ]; then
  sudo=()
elif command -v sudo >/dev/null 2>&1; then
  sudo=(sudo)
else
  echo "setup: these packages are missing and neither root nor sudo is available: ${missing[*]}" >&2
  exit 1
fi

echo "setup: installing ${missing[*]}" >&2
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
