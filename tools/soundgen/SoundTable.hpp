#pragma once
// What each of the game's clips is for and how loud it should sound in the game's mix, shared by
// the generator (which levels the clips to these figures) and the check (which measures the
// files against them).
#include <array>
#include <string_view>

namespace SoundTable {

constexpr int kRate = 44100;
// The scene's audio module plays music at this volume and effects at full volume.
constexpr double kMusicChannelVolume = 0.6;
constexpr double kEffectChannelVolume = 1.0;
// A centred mono voice reaches each stereo output channel at this gain (the mixer's pan law,
// measured from OpenAL-soft's stereo mix: -4.5 dB).
constexpr double kCentrePanGain = 0.5955;

struct Clip {
    std::string_view name;
    bool music;
    double mixDb;          // loudness in the mix, dBFS per output channel (effects: body RMS; music: RMS)
    float pitchVariation;  // semitones either way, for sounds heard many times in a row
    std::string_view moment;
};

// Music well under the effects; a wall pass light, a cut sharp, a tower and a win big.
constexpr std::array<Clip, 10> kClips{{
    {"BG", true, -25.0, 0.f, "the run: a bright loop that stays out of the effects' way"},
    {"Button", false, -18.5, 0.f, "a button: a small soft pop"},
    {"OnOff", false, -17.5, 0.f, "an on-off item: a latch clicking over"},
    {"Door", false, -17.0, 0.5f, "a number wall: a light rising sparkle"},
    {"GetGem", false, -17.0, 0.7f, "a coin: a bright two-note ping"},
    {"Dao", false, -15.0, 0.f, "a blade cut: a sharp metallic slice"},
    {"Chui", false, -15.0, 0.f, "a hammer or spike: a heavy thud"},
    {"Fail", false, -15.5, 0.f, "a lost level: a falling, drooping phrase"},
    {"Tower", false, -14.0, 0.f, "a tower: a big low crash and falling rubble"},
    {"Win", false, -13.5, 0.f, "a won level: a big bright fanfare"},
}};

// Highest peak a clip may reach in the mix, leaving room for sounds that overlap.
constexpr double kMaxMixPeakDb = -4.0;
// Highest peak in a clip's file: the decoder clamps at full scale.
constexpr double kMaxClipPeakDb = -1.0;
// Music under the mean of the effects, in dB.
constexpr double kMusicUnderEffectsMinDb = 8.0, kMusicUnderEffectsMaxDb = 10.0;
constexpr double kMinMusicSeconds = 60.0;

}  // namespace SoundTable
