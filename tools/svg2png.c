// SPDX-License-Identifier: GPL-3.0-or-later
/* Rasterises an SVG exactly as the game does (nanosvg inside SDL2_image) and saves it as PNG.
   Usage: svg2png IN.svg OUT.png [WIDTH]   (WIDTH 0 or absent: the picture's own size) */
#include <SDL.h>
#include <SDL_image.h>
#include <stdio.h>
#include <stdlib.h>
int main(int argc, char** argv) {
    if (argc < 3) { fprintf(stderr, "usage: svg2png IN.svg OUT.png [WIDTH]\n"); return 2; }
    int w = argc > 3 ? atoi(argv[3]) : 0;
    SDL_RWops* rw = SDL_RWFromFile(argv[1], "rb");
    if (!rw) { fprintf(stderr, "%s: %s\n", argv[1], SDL_GetError()); return 2; }
    SDL_Surface* s = w > 0 ? IMG_LoadSizedSVG_RW(rw, w, 0) : IMG_LoadSVG_RW(rw);
    SDL_RWclose(rw);
    if (!s) { fprintf(stderr, "%s: %s\n", argv[1], IMG_GetError()); return 2; }
    /* composite on a checkerboard-free grey so transparency is visible */
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, s->w, s->h, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(out, NULL, SDL_MapRGBA(out->format, 128, 128, 128, 255));
    SDL_BlitSurface(s, NULL, out, NULL);
    if (IMG_SavePNG(out, argv[2]) != 0) { fprintf(stderr, "%s: %s\n", argv[2], IMG_GetError()); return 2; }
    printf("%s: %dx%d\n", argv[2], s->w, s->h);
    return 0;
}
