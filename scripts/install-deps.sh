#!/usr/bin/env bash
# Installs the Debian packages the build needs, only those that are missing.
set -euo pipefail
# qt5-image-formats-plugins: images and screenshots saved under a .tif name.
# fonts-ipafont-gothic: the default interface is Japanese; without a font covering it every text
# is drawn as empty boxes. qttranslations5-l10n: Qt's own dialogs and buttons in Japanese.
pkgs=(cmake g++ make pkg-config qtbase5-dev qttools5-dev qttools5-dev-tools libfftw3-dev libtiff-dev libbenchmark-dev qt5-image-formats-plugins
    fontconfig fonts-ipafont-gothic qttranslations5-l10n)
missing=()
for p in "${pkgs[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
