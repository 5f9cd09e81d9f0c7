#pragma once
// The game's one entry point, exported by the game library (libmain.so): SDL's activity looks it
// up by this name and calls it on its main thread; the desktop launcher calls it from main.
#define WYRM_EXPORT __attribute__((visibility("default")))

extern "C" WYRM_EXPORT int SDL_main(int argc, char* argv[]);
