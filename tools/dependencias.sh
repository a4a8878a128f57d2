#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian 12 packages that building, running and testing the game (and checking
# its desktop files) need, if any is missing (as root through apt-get, otherwise through
# sudo). Quiet when all are there. Otherwise apt's and dpkg's whole output goes to a log,
# ${XDG_CACHE_HOME:-~/.cache}/atalaya/dependencias.log, and the terminal shows the log's name,
# one progress line and "Packages installed."; when the install fails, the log's last 15 lines.
# With --web it also installs what the browser build (tools/web/build.sh) and its test need:
# emscripten, Chromium, node and the tools the libraries' Debian sources build with.
set -euo pipefail
web=0
for a in "$@"; do
    case $a in
        --web) web=1 ;;
        *) echo "tools/dependencias.sh: unknown option '$a' (the only one is --web)" >&2; exit 2 ;;
    esac
done
paquetes=(cmake g++ make pkg-config libfreetype-dev libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev libsdl2-ttf-dev
          nlohmann-json3-dev fonts-dejavu-core fonts-league-spartan libgtest-dev libbenchmark-dev
          desktop-file-utils appstream xvfb xauth python3-matplotlib gettext build-essential debhelper dpkg-dev fakeroot lintian mandoc)
[ $web -eq 0 ] || paquetes+=(emscripten nodejs chromium dpkg-dev xz-utils
                             python3 gzip ca-certificates)
faltan=()
for p in "${paquetes[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || faltan+=("$p")
done
[ ${#faltan[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
    como=()
elif command -v sudo >/dev/null; then
    como=(sudo)
else
    echo "tools/dependencias.sh: packages are missing and sudo is not installed; as root, run: apt-get install ${faltan[*]}" >&2
    exit 1
fi

# The log lives in the user's cache folder (a relative XDG_CACHE_HOME does not count, as the
# XDG rules say); with no such folder to be had, in a temporary file.
if [[ ${XDG_CACHE_HOME:-} == /* ]]; then
    carpeta=$XDG_CACHE_HOME/atalaya
elif [[ ${HOME:-} == /* ]]; then
    carpeta=$HOME/.cache/atalaya
else
    carpeta=
fi
log=${carpeta:+$carpeta/dependencias.log}
if [ -z "$log" ] || ! { mkdir -p "$carpeta" && : >"$log"; } 2>/dev/null; then
    log=$(mktemp "${TMPDIR:-/tmp}/atalaya-dependencias.XXXXXX") || exit 1
    if [ -n "$carpeta" ]; then
        echo "Cannot write in $carpeta; the log goes to $log instead" >&2
    else
        echo "No HOME nor XDG_CACHE_HOME to keep the log in; it goes to $log instead" >&2
    fi
fi
printf 'tools/dependencias.sh, %s: installing %s\n\n' "$(date)" "${faltan[*]}" >"$log"
echo "Installing the packages Atalaya needs (log: $log)" >&2

# apt-get as root, with its output and dpkg's appended to the log and its status lines
# (APT::Status-Fd) on standard output, for the progress line. sudo closes every descriptor
# above 2 and drops the environment, so both are set inside what it runs: descriptor 3 is
# pointed at the pipe by the shell that sudo starts.
apt_get() {
    "${como[@]}" env DEBIAN_FRONTEND=noninteractive sh -c \
        'exec 3>&1 >&2 </dev/null; exec apt-get -o APT::Status-Fd=3 "$@"' apt-get "$@" 2>>"$log"
}

# Reads apt's status lines ("dlstatus:N:PERCENT:TEXT", "pmstatus:PACKAGE:PERCENT:TEXT") and
# the stage lines written between the two apt-get calls. On a terminal it redraws one line in
# place; otherwise it writes a plain line as each stage starts and at each quarter.
progreso() {
    local tipo paquete porcentaje texto etapa=listas nombre linea cuarto ultimo=
    local terminal=0 ancho=80
    if [ -t 2 ]; then
        terminal=1
        ancho=$(stty size <&2 2>/dev/null) && ancho=${ancho#* } || ancho=80
        [[ $ancho =~ ^[0-9]+$ ]] && [ "$ancho" -ge 20 ] || ancho=80
    fi
    while IFS=: read -r tipo paquete porcentaje texto; do
        case $tipo in
            etapa) etapa=$paquete; continue ;;
            dlstatus) [ "$etapa" = listas ] && nombre="package lists" || nombre=downloading ;;
            pmstatus) nombre=installing ;;
            *) continue ;;
        esac
        porcentaje=${porcentaje%%.*}
        [[ $porcentaje =~ ^[0-9]+$ ]] || porcentaje=0
        if [ $terminal -eq 1 ]; then
            printf -v linea '  %s %3d%%  %s' "$nombre" "$porcentaje" "$texto"
            printf '\r\033[K%s' "${linea:0:ancho-1}" >&2
        else
            cuarto="$nombre $((porcentaje / 25))"
            if [ "$cuarto" != "$ultimo" ] && [ "$porcentaje" -lt 100 ]; then
                printf '  %s %d%%\n' "$nombre" "$porcentaje" >&2
                ultimo=$cuarto
            fi
        fi
    done
    [ $terminal -eq 0 ] || printf '\r\033[K' >&2
}

estado=0
{
    echo etapa:listas && apt_get update &&
    echo etapa:paquetes && apt_get install -y --no-install-recommends \
        -o Dpkg::Options::=--force-confdef -o Dpkg::Options::=--force-confold "${faltan[@]}"
} | progreso || estado=$?
if [ $estado -ne 0 ]; then
    {
        echo "Installing the packages failed (exit code $estado). The log's last 15 lines:"
        tail -n 15 "$log"
        echo "The whole log: $log"
    } >&2
    exit $estado
fi
echo "Packages installed." >&2
