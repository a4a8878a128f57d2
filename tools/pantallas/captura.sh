#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Writes docs/captura.png, the README's picture of a battle: the strategy script
# (tools/estrategia/estrategia.txt) played headless up to frame 82620 of its battle, in wave 20,
# when the hut's three knights at the gate fight a minotaur and a rhinoceros, the troglodytes
# throw their machetes at the demons coming down the road and every tower the script builds
# by then stands. The 1920x1080 screenshot is scaled to 1280x720 for the README. The game is
# deterministic, so two runs write the same file. Run it from anywhere:
#   tools/pantallas/captura.sh
# Needs the game's build packages (tools/dependencias.sh) and python3-pil.
set -euo pipefail
cd "$(dirname "$0")/../.."

FRAME=82620
BUILD=build

cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$BUILD" --target atalaya -j4 >/dev/null

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# Only the orders up to the frame: the later ones would never be played anyway.
awk -v last="$FRAME" '/^#/ || $1 == "auto-next" || $1 + 0 <= last' \
    tools/estrategia/estrategia.txt >"$tmp/estrategia.txt"
"$BUILD/atalaya" --headless --frames "$FRAME" --scene principal \
    --script "$tmp/estrategia.txt" --screenshot "$FRAME:$tmp/captura.png"

/usr/bin/python3 - "$tmp/captura.png" docs/captura.png <<'PY'
import sys
from PIL import Image

fuente, destino = sys.argv[1], sys.argv[2]
Image.open(fuente).convert("RGB").resize((1280, 720), Image.LANCZOS).save(destino, optimize=True)
PY
echo "docs/captura.png: frame $FRAME of the strategy's battle"
