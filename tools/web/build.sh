#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the game for the browser into build-web/: atalaya.html (our page, tools/web/atalaya.html),
# atalaya.js, atalaya.wasm and atalaya.data (the assets, the catalogues and the fonts).
# Debian 12's emscripten has no sources for its SDL2 ports and would fetch them from the
# network, so SDL2, SDL2_image, SDL2_ttf, SDL2_mixer and freetype are built here from Debian's
# own source packages, once, as static libraries in a cache outside the clone,
#   ${XDG_CACHE_HOME:-~/.cache}/atalaya/web/<package>-<version>/
# keyed by their versions; only Debian's package registry is reached. What the builds print
# goes to a log beside them (build.log); the terminal shows one line a stage.
set -euo pipefail
cd "$(dirname "$0")/../.."
raiz=$PWD
tools/dependencias.sh --web

if [[ ${XDG_CACHE_HOME:-} == /* ]]; then
    cache=$XDG_CACHE_HOME/atalaya/web
else
    cache=$HOME/.cache/atalaya/web
fi
mkdir -p "$cache"
log=$cache/build.log
: >"$log"
paso() { echo "tools/web/build.sh: $*" >&2; }
falla() {
    { echo "tools/web/build.sh: $1 failed; the log's last 20 lines:"; tail -n 20 "$log"
      echo "The whole log: $log"; } >&2
    exit 1
}

# Debian's node finds Debian's acorn only through NODE_PATH; emscripten's own cache is
# read-only and stays so: nothing is added to it.
export NODE_PATH=/usr/share/nodejs
export EM_CACHE=$cache/em-cache
if [ ! -d "$EM_CACHE" ]; then
    cp -r /usr/share/emscripten/cache "$EM_CACHE" 2>/dev/null || mkdir -p "$EM_CACHE"
fi
trabajos=${ATALAYA_WEB_JOBS:-4}

# The source packages come through a deb-src list of our own, with its own lists and cache:
# the system's apt configuration and state are untouched.
apt_dir=$cache/apt
mkdir -p "$apt_dir/lists/partial" "$apt_dir/archives/partial" "$apt_dir/etc"
cat >"$apt_dir/etc/sources.list" <<'LISTA'
deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian bookworm main
deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian-security bookworm-security main
deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian bookworm-updates main
LISTA
apt_opts=(-o Dir::Etc::SourceList="$apt_dir/etc/sources.list" -o Dir::Etc::SourceParts=/nonexistent
          -o Dir::State::Lists="$apt_dir/lists" -o Dir::Cache="$apt_dir" -o Dir::Cache::Archives="$apt_dir/archives"
          -o Debug::NoLocking=1 -o APT::Sandbox::User=root)
listas_al_dia=0
version_de() {  # the source package's version from our lists
    if [ $listas_al_dia -eq 0 ] && ! ls "$apt_dir"/lists/*Sources* >/dev/null 2>&1; then
        paso "fetching Debian's source lists"
        apt-get "${apt_opts[@]}" update >>"$log" 2>&1 || falla "apt-get update (source lists)"
        listas_al_dia=1
    fi
    apt-get "${apt_opts[@]}" source --only-source --print-uris "$1" 2>>"$log" |
        sed -n "s/^'[^']*' $1_\([^ ]*\)\.dsc .*/\1/p" | head -n 1
}

prefijo=$cache/prefix
mkdir -p "$prefijo"
# Builds one library from its Debian source package into the shared prefix, unless the cache
# already holds that version. $1 package, then cmake's options.
biblioteca() {
    local paquete=$1; shift
    local version hecho fuentes
    version=$(version_de "$paquete")
    [ -n "$version" ] || falla "finding the version of $paquete"
    hecho=$cache/$paquete-$version.done
    [ -f "$hecho" ] && return 0
    paso "building $paquete $version (once; kept in $cache)"
    fuentes=$cache/src/$paquete-$version
    rm -rf "$fuentes" && mkdir -p "$fuentes"
    (cd "$fuentes" && apt-get "${apt_opts[@]}" source --only-source "$paquete=$version") >>"$log" 2>&1 ||
        falla "fetching the source of $paquete"
    local arbol
    arbol=$(find "$fuentes" -mindepth 1 -maxdepth 1 -type d | head -n 1)
    emcmake cmake -S "$arbol" -B "$fuentes/build" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$prefijo" -DCMAKE_PREFIX_PATH="$prefijo" -DCMAKE_FIND_ROOT_PATH="$prefijo" \
        -DBUILD_SHARED_LIBS=OFF "$@" >>"$log" 2>&1 || falla "configuring $paquete"
    cmake --build "$fuentes/build" -j"$trabajos" >>"$log" 2>&1 || falla "building $paquete"
    cmake --install "$fuentes/build" >>"$log" 2>&1 || falla "installing $paquete"
    rm -rf "$fuentes"
    touch "$hecho"
}

biblioteca libsdl2 -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_PTHREADS=OFF -DSDL_THREADS=OFF
biblioteca freetype -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
    -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
biblioteca libsdl2-image -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_VENDORED=OFF \
    -DSDL2IMAGE_PNG=OFF -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_AVIF=OFF \
    -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_SVG=ON -DSDL2IMAGE_BACKEND_STB=ON
biblioteca libsdl2-ttf -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF
biblioteca libsdl2-mixer -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_VENDORED=OFF \
    -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF \
    -DSDL2MIXER_MP3=OFF -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_WAVE=ON -DSDL2MIXER_WAVPACK=OFF

# The game: emscripten's -O2 with an .html output crashes in Debian's patched minifier, so
# the output is atalaya.js and the page is ours.
paso "building the game into build-web/"
emcmake cmake -S tools/web -B build-web -DCMAKE_BUILD_TYPE=Release -DATALAYA_WEB_PREFIX="$prefijo" >>"$log" 2>&1 ||
    falla "configuring the game"
cmake --build build-web -j"$trabajos" >>"$log" 2>&1 || falla "building the game"
for f in atalaya.html atalaya.js atalaya.wasm atalaya.data; do
    [ -s "build-web/$f" ] || falla "building the game (no build-web/$f)"
done
# What the server sends to a browser that takes gzip.
for f in atalaya.js atalaya.wasm atalaya.data; do
    [ "build-web/$f.gz" -nt "build-web/$f" ] || gzip -9 -n -k -f "build-web/$f"
done
paso "done: $raiz/build-web/atalaya.html"
