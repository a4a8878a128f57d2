#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The browser test: plays tests/web/guion.txt (the intro skipped, the title's start button, two
# towers bought in the battle) in the page, in Debian's headless Chromium, and checks that the
# page's report equals the headless runner's for the same script, hash included; then plays the
# strategy's battle (tools/estrategia/estrategia.txt) to frame 2,400 and to its end, 90,000,
# through the page's headless runner, as fast as it goes, and checks its reports the same way.
#   tools/web/prueba.sh NATIVE_BINARY [OUTPUT_FOLDER]
# It builds the page if needed (tools/web/build.sh). The folder (a temporary one by default)
# keeps both reports, the screenshot of the last frame (navegador.png) and the page's figures.
set -euo pipefail
cd "$(dirname "$0")/../.."
binario=${1:?usage: tools/web/prueba.sh NATIVE_BINARY [OUTPUT_FOLDER]}
salida=${2:-$(mktemp -d "${TMPDIR:-/tmp}/atalaya-web.XXXXXX")}
mkdir -p "$salida"
frames=1200
[ -s build-web/atalaya.wasm ] || tools/web/build.sh
ATALAYA_ASSETS=$PWD/assets "$binario" --headless --frames=$frames --scene=intro --script=tests/web/guion.txt \
    --report="$salida/headless.json"
extra=$salida/extra
mkdir -p "$extra"
cp tests/web/guion.txt tools/estrategia/estrategia.txt "$extra/"
tools/web/sirve.py --port 0 --extra "$extra" >"$salida/servidor.txt" 2>&1 &
servidor=$!
trap 'kill $servidor 2>/dev/null' EXIT
for _ in $(seq 50); do [ -s "$salida/servidor.txt" ] && break; sleep 0.1; done
direccion=$(head -n 1 "$salida/servidor.txt")
[[ $direccion == http://* ]] || { echo "tools/web/prueba.sh: the server did not start: $direccion" >&2; exit 1; }
node --experimental-websocket --no-warnings tools/web/navegador.mjs "$direccion?script=/extra/guion.txt&frames=$frames" \
    "$salida/navegador.json" "$salida/navegador.png" "$salida/cifras.json" 300
if ! cmp -s "$salida/headless.json" "$salida/navegador.json"; then
    echo "tools/web/prueba.sh: the page's report differs from the headless runner's (both in $salida):" >&2
    diff "$salida/headless.json" "$salida/navegador.json" | head -n 20 >&2
    exit 1
fi
echo "The page's report equals the headless runner's ($(grep -o '"hash": "[0-9a-f]*"' "$salida/navegador.json")); screenshot: $salida/navegador.png"
# Mid-battle (arrows in flight, whose headings must match to the bit) and at the end.
for n in 2400 90000; do
    ATALAYA_ASSETS=$PWD/assets "$binario" --headless --frames=$n --scene=principal --script=tools/estrategia/estrategia.txt \
        --report="$salida/headless-estrategia-$n.json" 2>/dev/null
    node --experimental-websocket --no-warnings tools/web/navegador.mjs \
        "$direccion?script=/extra/estrategia.txt&frames=$n&scene=principal&headless=1" \
        "$salida/navegador-estrategia-$n.json" "$salida/navegador-estrategia-$n.png" "$salida/cifras-estrategia-$n.json" 300
    if ! cmp -s "$salida/headless-estrategia-$n.json" "$salida/navegador-estrategia-$n.json"; then
        echo "tools/web/prueba.sh: the page's report of the strategy's battle at frame $n differs from the headless runner's (both in $salida):" >&2
        diff "$salida/headless-estrategia-$n.json" "$salida/navegador-estrategia-$n.json" | head -n 20 >&2
        exit 1
    fi
    echo "The page's strategy battle at frame $n gives the headless runner's report ($(grep -o '"hash": "[0-9a-f]*"' "$salida/navegador-estrategia-$n.json"))"
done
