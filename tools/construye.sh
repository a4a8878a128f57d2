#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the game into build/ (RelWithDebInfo), on every core; extra arguments go to
# `cmake --build`, for example `--target atalaya`. Everything it prints goes to standard
# error, so that what the game writes on standard output stays the game's. It says one line
# before a build and then shows CMake's own progress, leaving out the lines of the targets
# that were already up to date; a build with nothing to do prints nothing.
set -euo pipefail
cd "$(dirname "$0")/.."
dicho=0
if [ ! -x build/atalaya ]; then
    echo "Building Atalaya, first run: about 2 minutes" >&2
    dicho=1
fi
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
# Through a pipe CMake would drop its colours; it keeps them when the terminal is ours.
if [ -t 2 ]; then export CLICOLOR_FORCE=1; fi
cmake --build build -j"$(nproc)" "$@" 2>&1 | while IFS= read -r linea || [ -n "$linea" ]; do
    case $linea in
        *"Built target "* | *"Consolidate compiler generated dependencies of target "* | \
        "ninja: no work to do.") continue ;;
    esac
    if [ $dicho -eq 0 ]; then
        echo "Building Atalaya" >&2
        dicho=1
    fi
    printf '%s\n' "$linea" >&2
done
