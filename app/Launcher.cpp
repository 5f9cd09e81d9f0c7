// The desktop executable: the game library's entry, as SDL's activity calls it on a phone.
#include "app/GameEntry.hpp"

int main(int argc, char** argv) { return SDL_main(argc, argv); }
