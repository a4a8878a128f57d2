#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running and testing the game (and checking
# its desktop files) need, if any is missing (as root through apt-get, otherwise through
# sudo). Quiet when all are there.
set -euo pipefail
paquetes=(cmake g++ make pkg-config libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev libsdl2-ttf-dev
          nlohmann-json3-dev fonts-dejavu-core fonts-league-spartan libgtest-dev libbenchmark-dev
          desktop-file-utils appstream xvfb xauth python3-matplotlib gettext build-essential debhelper dpkg-dev fakeroot lintian mandoc)
faltan=()
for p in "${paquetes[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || faltan+=("$p")
done
[ ${#faltan[@]} -eq 0 ] && exit 0
echo "Installing: ${faltan[*]}" >&2
if [ "$(id -u)" -eq 0 ]; then como=(); else como=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"${como[@]}" apt-get update -qq
"${como[@]}" apt-get install -y -qq --no-install-recommends "${faltan[@]}"
