#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes `apt-get source NAME=VERSION` work: when apt knows no such source
# package, adds source lines for the same Debian mirrors the machine installs
# its binary packages from, and reads them in. Adding them again changes
# nothing. Usage: scripts/deb-src.sh NAME=VERSION
set -euo pipefail
wanted=$1

apt-get source --print-uris "$wanted" >/dev/null 2>&1 && exit 0

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "deb-src: adding source lines for the machine's Debian mirrors" >&2
if [ -f /etc/apt/sources.list.d/debian.sources ]; then
  sed 's/^Types:.*/Types: deb-src/' /etc/apt/sources.list.d/debian.sources |
    $SUDO tee /etc/apt/sources.list.d/tamrix-deb-src.sources >/dev/null
else
  grep -hE '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' |
    $SUDO tee /etc/apt/sources.list.d/tamrix-deb-src.list >/dev/null
fi
$SUDO apt-get update >&2
apt-get source --print-uris "$wanted" >/dev/null 2>&1 || {
  echo "deb-src: no source package $wanted on the machine's mirrors" >&2
  exit 1
}
