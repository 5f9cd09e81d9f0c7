#!/usr/bin/env bash
# Rebuilds the game's sounds in assets/sounds/ from SoundGen.cpp (needs libvorbis-dev), levelled
# to the mix in SoundTable.hpp; the suite's sound_clips test checks them.
set -euo pipefail
cd "$(dirname "$0")/../.."
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
c++ -O2 -std=c++20 tools/soundgen/SoundGen.cpp -o "$out/soundgen" $(pkg-config --cflags --libs vorbisenc vorbisfile vorbis ogg)
mkdir -p assets/sounds
"$out/soundgen" assets/sounds
