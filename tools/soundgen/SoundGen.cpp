// Synthesises the game's sound effects and music and writes them as Ogg Vorbis files, each
// levelled to its loudness in the game's mix (SoundTable.hpp).
//   soundgen OUTPUT_DIR
// Everything is computed from fixed seeds, so a run gives the same sounds every time.
#include <vorbis/vorbisenc.h>
#include <vorbis/vorbisfile.h>
#include "ClipMeasures.hpp"
#include "SoundTable.hpp"
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr int kRate = SoundTable::kRate;
constexpr double kPi = 3.14159265358979323846;
using Buffer = std::vector<float>;

double Midi(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }
int Samples(double seconds) { return int(std::lround(seconds * kRate)); }

struct Noise {
    uint32_t state;
    explicit Noise(uint32_t seed) : state(seed) {}
    float Next() {
        state = state * 1664525u + 1013904223u;
        return float(int32_t(state)) / 2147483648.f;
    }
};

// One-pole filters: enough to soften edges and brighten noise.
struct LowPass {
    float a, z = 0.f;
    explicit LowPass(double cutoff) : a(float(1.0 - std::exp(-2.0 * kPi * cutoff / kRate))) {}
    float operator()(float x) { return z += a * (x - z); }
};
struct HighPass {
    LowPass lp;
    explicit HighPass(double cutoff) : lp(cutoff) {}
    float operator()(float x) { return x - lp(x); }
};

// Attack, then exponential decay towards sustain, then release after gate seconds.
float Envelope(double t, double attack, double decay, double sustain, double gate, double release) {
    double level;
    if (t < attack) {
        level = t / attack;
    } else {
        level = sustain + (1.0 - sustain) * std::exp(-(t - attack) / decay);
    }
    if (t > gate) level *= std::exp(-(t - gate) / release);
    return float(level);
}

void Normalize(Buffer& b, float peak) {
    float m = 0.f;
    for (float v : b) m = std::max(m, std::fabs(v));
    if (m > 0.f)
        for (float& v : b) v *= peak / m;
}

// Short fades at both ends of an effect so it never starts or stops on a click.
void Edges(Buffer& b, double inSeconds = 0.004, double outSeconds = 0.03) {
    int in = std::min<int>(Samples(inSeconds), int(b.size()));
    int out = std::min<int>(Samples(outSeconds), int(b.size()));
    for (int i = 0; i < in; ++i) b[size_t(i)] *= float(i) / float(in);
    for (int i = 0; i < out; ++i) b[b.size() - 1 - size_t(i)] *= float(i) / float(out);
    // A few milliseconds of silence ahead: the encoder's ripple before a sharp attack then
    // falls on silence, not on the first sample.
    b.insert(b.begin(), size_t(Samples(0.003)), 0.f);
}

// ---- instruments: each adds one note into a buffer at a sample offset, wrapping around when
// the buffer is a loop so tails fall into the loop's start ----

struct Track {
    Buffer data;
    bool wrap;
    void Add(long at, long i, float v) {
        long n = long(data.size());
        long k = at + i;
        if (wrap) k = ((k % n) + n) % n;
        if (k >= 0 && k < n) data[size_t(k)] += v;
    }
};

void Bell(Track& t, long at, double note, double seconds, float gain) {
    double f = Midi(note);
    int n = Samples(seconds + 0.6);
    for (int i = 0; i < n; ++i) {
        double s = double(i) / kRate;
        float env = Envelope(s, 0.003, 0.18, 0.0, seconds, 0.1);
        double v = std::sin(2 * kPi * f * s) + 0.35 * std::sin(4 * kPi * f * s) * std::exp(-s * 12) +
                   0.12 * std::sin(6 * kPi * f * s) * std::exp(-s * 20);
        t.Add(at, i, gain * env * float(v));
    }
}

void Lead(Track& t, long at, double note, double seconds, float gain) {
    double f = Midi(note);
    int n = Samples(seconds + 0.25);
    LowPass lp(3200);
    double phase = 0;
    for (int i = 0; i < n; ++i) {
        double s = double(i) / kRate;
        double vib = 1.0 + 0.004 * std::sin(2 * kPi * 5.5 * s) * std::min(1.0, s / 0.25);
        phase += 2 * kPi * f * vib / kRate;
        float env = Envelope(s, 0.012, 0.12, 0.55, seconds * 0.92, 0.06);
        double v = std::tanh(2.2 * std::sin(phase)) * 0.7 + 0.3 * std::sin(2 * phase);
        t.Add(at, i, gain * env * lp(float(v)));
    }
}

void Bass(Track& t, long at, double note, double seconds, float gain) {
    double f = Midi(note);
    int n = Samples(seconds + 0.1);
    LowPass lp(900);
    for (int i = 0; i < n; ++i) {
        double s = double(i) / kRate;
        float env = Envelope(s, 0.004, 0.22, 0.35, seconds * 0.85, 0.03);
        double v = std::sin(2 * kPi * f * s) + 0.4 * std::tanh(3 * std::sin(2 * kPi * f * s));
        t.Add(at, i, gain * env * lp(float(v)));
    }
}

void Pad(Track& t, long at, const std::vector<double>& notes, double seconds, float gain) {
    int n = Samples(seconds + 0.5);
    for (double note : notes) {
        for (double detune : {-0.08, 0.08}) {
            double f = Midi(note + detune);
            for (int i = 0; i < n; ++i) {
                double s = double(i) / kRate;
                float env = Envelope(s, 0.25, 1.0, 1.0, seconds, 0.25);
                double v = std::sin(2 * kPi * f * s) + 0.2 * std::sin(4 * kPi * f * s);
                t.Add(at, i, gain * env * float(v));
            }
        }
    }
}

void Kick(Track& t, long at, float gain) {
    int n = Samples(0.32);
    double phase = 0;
    for (int i = 0; i < n; ++i) {
        double s = double(i) / kRate;
        double f = 45 + 110 * std::exp(-s / 0.035);
        phase += 2 * kPi * f / kRate;
        float env = float(std::exp(-s / 0.11)) * std::min(1.f, float(i) / 20.f);
        t.Add(at, i, gain * env * float(std::sin(phase)));
    }
}

void Snare(Track& t, long at, float gain, uint32_t seed) {
    Noise noise(seed);
    HighPass hp(1200);
    LowPass lp(7000);
    int n = Samples(0.22);
    for (int i = 0; i < n; ++i) {
        double s = double(i) / kRate;
        float body = float(std::sin(2 * kPi * 185 * s) * std::exp(-s / 0.04)) * 0.5f;
        float hiss = lp(hp(noise.Next())) * float(std::exp(-s / 0.07));
        t.Add(at, i, gain * (body + hiss) * std::min(1.f, float(i) / 10.f));
    }
}

void Hat(Track& t, long at, float gain, double decay, uint32_t seed) {
    Noise noise(seed);
    HighPass hp(6000);
    int n = Samples(decay * 6);
    for (int i = 0; i < n; ++i) {
        double s = double(i) / kRate;
        t.Add(at, i, gain * hp(noise.Next()) * float(std::exp(-s / decay)));
    }
}

// ---- the music: a cheerful 32-bar loop in C major at 126 beats a minute (61 s) ----
// A: the tune; B: an answering tune; A': the tune an octave down on bells under a new
// counter-line; a breakdown without drums; a build back into A. Notes that ring past the end
// wrap into the start, so the loop's join is as smooth as any other moment.

Buffer Music() {
    constexpr double bpm = 126;
    constexpr long beat = long(kRate * 60 / bpm);  // 21000 samples: the loop is a whole number
    static_assert(kRate * 60 % 126 == 0);
    constexpr int bars = 32;
    Track mix{Buffer(size_t(beat * 4 * bars), 0.f), true};
    auto at = [&](int bar, double beats) { return long(bar) * 4 * beat + long(std::lround(beats * beat)); };
    double beatSec = 60 / bpm;

    struct Chord {
        double bass;
        std::vector<double> tones;
    };
    const Chord C{36, {60, 64, 67}}, G{43, {59, 62, 67}}, Am{45, {57, 60, 64}}, F{41, {57, 60, 65}}, Em{40, {55, 59, 64}},
        G7{43, {59, 62, 65}}, Dm{38, {57, 62, 65}}, Gs{43, {60, 62, 67}};
    const std::vector<Chord> progression = {
        C,  G, Am, F,  C,  G, Am, F,   // A
        F,  G, Em, Am, F,  G, Em, G7,  // B
        C,  G, Am, F,  C,  G, Am, F,   // A'
        Am, F, Dm, Gs, Am, F, Dm, G7,  // breakdown, then the build
    };
    enum class Part { A, B, A2, Break, Build };
    auto part = [](int bar) {
        if (bar < 8) return Part::A;
        if (bar < 16) return Part::B;
        if (bar < 24) return Part::A2;
        if (bar < 28) return Part::Break;
        return Part::Build;
    };

    struct Note {
        int bar;
        double beat, length, note;
    };
    std::vector<Note> melody;
    auto phrase = [&](int bar, std::vector<std::array<double, 3>> notes) {
        for (auto& n : notes) melody.push_back({bar, n[0], n[1], n[2]});
    };
    const double E5 = 76, F5 = 77, G5 = 79, A5 = 81, B5 = 83, C6 = 84, D6 = 86, E6 = 88, D5 = 74, C5 = 72;
    for (int half : {0, 4}) {
        phrase(half + 0, {{0, 1, E5}, {1, 1, G5}, {2, 1.5, C6}, {3.5, 0.5, B5}});
        phrase(half + 1, {{0, 1.5, D6}, {1.5, 0.5, B5}, {2, 2, G5}});
        phrase(half + 2, {{0, 1, A5}, {1, 1, C6}, {2, 1.5, E6}, {3.5, 0.5, D6}});
    }
    phrase(3, {{0, 1, C6}, {1, 1, A5}, {2, 1, F5}, {3, 1, G5}});
    phrase(7, {{0, 1, C6}, {1, 1, D6}, {2, 2, C6}});
    for (int half : {8, 12}) {
        phrase(half + 0, {{0, 0.5, A5}, {0.5, 0.5, A5}, {1, 1, C6}, {2, 0.5, A5}, {2.5, 0.5, G5}, {3, 1, F5}});
        phrase(half + 1, {{0, 0.5, G5}, {0.5, 0.5, G5}, {1, 1, B5}, {2, 1, D6}, {3, 1, B5}});
    }
    phrase(10, {{0, 0.5, E5}, {0.5, 0.5, G5}, {1, 1, B5}, {2, 1, E6}, {3, 1, D6}});
    phrase(11, {{0, 1.5, C6}, {1.5, 0.5, B5}, {2, 2, A5}});
    phrase(14, {{0, 1, B5}, {1, 1, G5}, {2, 2, E5}});
    phrase(15, {{0, 1, D6}, {1, 1, B5}, {2, 1, G5}, {3, 0.75, F5}, {3.75, 0.25, D5}});
    // The build: a rising line that hands back to the tune's first note.
    phrase(28, {{0, 1.5, E5}, {1.5, 0.5, F5}, {2, 2, A5}});
    phrase(29, {{0, 1.5, F5}, {1.5, 0.5, A5}, {2, 2, C6}});
    phrase(30, {{0, 1, D6}, {1, 1, C6}, {2, 1, A5}, {3, 1, F5}});
    phrase(31, {{0, 1, G5}, {1, 1, B5}, {2, 1, D6}, {3, 0.5, C6}, {3.5, 0.5, D5}});

    for (auto& n : melody) Lead(mix, at(n.bar, n.beat), n.note, n.length * beatSec, 0.17f);
    // A': the tune comes back on bells an octave down; a counter-line answers on the lead.
    for (auto& n : melody)
        if (n.bar < 8) Bell(mix, at(n.bar + 16, n.beat), n.note - 12, n.length * beatSec * 0.8, 0.16f);
    const double counter[8][4] = {{C6, B5, A5, G5}, {B5, D6, B5, G5}, {C6, E6, D6, C6}, {A5, C6, A5, F5},
                                  {G5, A5, C6, E6}, {D6, C6, B5, D6}, {E6, D6, C6, A5}, {C6, D5 + 12, E5 + 12, C6}};
    for (int b = 0; b < 8; ++b)
        for (int k = 0; k < 4; ++k)
            if (k % 2 == 0 || b % 2 == 1) Lead(mix, at(16 + b, k + 0.5), counter[b][k], beatSec * 0.45, 0.09f);
    // The breakdown: the tune's outline, slow and high, on bells.
    const double sparse[4][2] = {{E6, C6}, {F5 + 12, C6}, {D6, A5}, {D6, B5}};
    for (int b = 0; b < 4; ++b) {
        Bell(mix, at(24 + b, 0), sparse[b][0], beatSec * 1.6, 0.12f);
        Bell(mix, at(24 + b, 2), sparse[b][1], beatSec * 1.6, 0.10f);
    }

    const int arpA[8] = {0, 1, 2, 1, 3, 2, 1, 2};
    const int arpB[8] = {0, 2, 3, 2, 1, 2, 3, 1};
    for (int bar = 0; bar < bars; ++bar) {
        const Chord& ch = progression[size_t(bar)];
        Part p = part(bar);
        std::vector<double> tones = ch.tones;
        tones.push_back(ch.tones[0] + 12);
        const int* arp = p == Part::B || p == Part::A2 ? arpB : arpA;
        float bellGain = p == Part::Break ? 0.045f : 0.06f;
        for (int e = 0; e < 8; ++e)
            if (p != Part::Break || e % 2 == 0)
                Bell(mix, at(bar, e * 0.5), tones[size_t(arp[e])], beatSec * 0.4, bellGain);
        Pad(mix, at(bar, 0), ch.tones, beatSec * 4, p == Part::Break ? 0.03f : 0.016f);
        if (p == Part::Break) {
            Bass(mix, at(bar, 0), ch.bass, beatSec * 1.8, 0.2f);
            Bass(mix, at(bar, 2), ch.bass + 7, beatSec * 1.8, 0.16f);
        } else {
            const double bassBeats[6] = {0, 1, 1.5, 2, 3, 3.5};
            const double bassNotes[6] = {ch.bass, ch.bass, ch.bass + 12, ch.bass, ch.bass + 7, ch.bass + 12};
            for (int k = 0; k < 6; ++k) Bass(mix, at(bar, bassBeats[k]), bassNotes[k], beatSec * 0.45, 0.2f);
        }
        if (p == Part::Break) {
            // Only a soft pulse on the beat, and a riser into the build.
            for (int b = 0; b < 4; ++b) Hat(mix, at(bar, b), 0.025f, 0.02, uint32_t(2000 + bar * 4 + b));
            if (bar == 27)
                for (int k = 0; k < 8; ++k) Snare(mix, at(bar, 2 + k * 0.25), 0.03f + 0.012f * k, uint32_t(3000 + k));
            continue;
        }
        for (double b : {0.0, 2.0}) Kick(mix, at(bar, b), 0.4f);
        if (bar % 4 == 3) Kick(mix, at(bar, 3.5), 0.28f);
        for (double b : {1.0, 3.0}) Snare(mix, at(bar, b), 0.14f, uint32_t(bar * 10 + int(b)));
        if (bar == 15 || bar == 31)  // a fill into the next section
            for (int k = 0; k < 4; ++k) Snare(mix, at(bar, 3 + k * 0.25), 0.06f + 0.02f * k, uint32_t(4000 + bar + k));
        for (int e = 0; e < 8; ++e) {
            bool open = (p == Part::B || p == Part::Build) && e % 2 == 1;
            Hat(mix, at(bar, e * 0.5), e % 2 ? 0.05f : 0.03f, open ? 0.05 : 0.016, uint32_t(1000 + bar * 8 + e));
        }
    }
    // Gentle saturation keeps the peaks round.
    float peak = float(SoundMeasure::Peak(mix.data));
    for (float& v : mix.data) v = std::tanh(v * 1.2f / peak) * peak;
    return mix.data;
}

// ---- effects ----

Buffer Make(double seconds, const std::function<void(Track&)>& draw, float peak) {
    Track t{Buffer(size_t(Samples(seconds)), 0.f), false};
    draw(t);
    Normalize(t.data, peak);
    return t.data;
}

// Brings an effect's body to bodyDb, rounding off peaks above peakDb with a soft limiter
// (a few passes, since limiting lowers the body again); music only by its RMS.
void Level(Buffer& b, const SoundTable::Clip& clip) {
    using namespace SoundMeasure;
    double channel = Db(clip.music ? SoundTable::kMusicChannelVolume : SoundTable::kEffectChannelVolume) +
                     Db(SoundTable::kCentrePanGain);
    double want = Linear(clip.mixDb - channel);
    // A margin for the encoder, whose peaks overshoot a little.
    double limit = Linear(std::min(SoundTable::kMaxMixPeakDb - channel, SoundTable::kMaxClipPeakDb) - 2.0);
    if (!clip.music) Edges(b);
    auto loudness = [&] { return clip.music ? Rms(b) : BodyRms(b, kRate); };
    for (int pass = 0; pass < 8; ++pass) {
        double k = want / std::max(1e-9, loudness());
        for (float& v : b) v = float(v * k);
        if (Peak(b) <= limit) break;
        for (float& v : b) v = float(limit * std::tanh(v / limit));
    }
    if (double p = Peak(b); p > limit)
        for (float& v : b) v = float(v * limit / p);
}

// A soft rounded pop that rises a little: any button.
Buffer Button() {
    return Make(
        0.12,
        [](Track& t) {
            double phase = 0;
            for (int i = 0; i < int(t.data.size()); ++i) {
                double s = double(i) / kRate;
                double f = 700 + 500 * (1 - std::exp(-s / 0.02));
                phase += 2 * kPi * f / kRate;
                t.Add(0, i, float(std::sin(phase) * std::exp(-s / 0.03)));
            }
        },
        0.6f);
}

// A toggle: a low and a high tick, like a latch snapping over.
Buffer OnOff() {
    return Make(
        0.22,
        [](Track& t) {
            for (auto [start, note] : {std::pair{0.0, 67.0}, std::pair{0.07, 79.0}}) {
                long at = Samples(start);
                LowPass lp(4000);
                for (int i = 0; i < Samples(0.12); ++i) {
                    double s = double(i) / kRate;
                    double v = std::tanh(2.5 * std::sin(2 * kPi * Midi(note) * s));
                    t.Add(at, i, lp(float(v)) * float(std::exp(-s / 0.035)) * std::min(1.f, float(i) / 30.f));
                }
            }
        },
        0.55f);
}

// A blade: a sharp slicing hiss that falls in pitch, then a bright metallic ring.
Buffer Dao() {
    return Make(
        0.5,
        [](Track& t) {
            Noise noise(7);
            HighPass hp(3000);
            const double partials[] = {2150, 3380, 4470, 5960};
            double shing = 0;
            for (int i = 0; i < int(t.data.size()); ++i) {
                double s = double(i) / kRate;
                shing += 2 * kPi * (5200 - 2800 * std::min(1.0, s / 0.06)) / kRate;
                t.Add(0, i, 0.35f * float(std::sin(shing) * std::exp(-s / 0.03)) * std::min(1.f, float(s / 0.002)));
                float swish = hp(noise.Next()) * float(std::exp(-s / 0.04)) * std::min(1.f, float(s / 0.003));
                double ring = 0;
                for (int k = 0; k < 4; ++k)
                    ring += std::sin(2 * kPi * partials[k] * s + k) * std::exp(-s / (0.18 - 0.03 * k)) / (k + 1);
                t.Add(0, i, 0.6f * swish + 0.5f * float(ring) * std::min(1.f, float(s / 0.004)));
            }
        },
        0.7f);
}

// Passing a number wall: a quick rising sparkle up a major chord.
Buffer Door() {
    return Make(
        0.42,
        [](Track& t) {
            const double notes[] = {79, 84, 88, 91};
            for (int k = 0; k < 4; ++k) Bell(t, Samples(0.035 * k), notes[k], 0.04 + 0.04 * k, 1.f - 0.15f * k);
        },
        0.7f);
}

// A hammer or spikes: a heavy thud with a short crunch.
Buffer Chui() {
    return Make(
        0.4,
        [](Track& t) {
            Noise noise(11);
            LowPass lp(1800);
            double phase = 0;
            for (int i = 0; i < int(t.data.size()); ++i) {
                double s = double(i) / kRate;
                double f = 48 + 140 * std::exp(-s / 0.03);
                phase += 2 * kPi * f / kRate;
                float thud = float(std::sin(phase) * std::exp(-s / 0.12));
                float crunch = lp(noise.Next()) * float(std::exp(-s / 0.035));
                t.Add(0, i, (thud + 0.9f * crunch) * std::min(1.f, float(i) / 15.f));
            }
        },
        0.8f);
}

// A coin: two quick high bell notes, the second held.
Buffer GetGem() {
    return Make(
        0.45,
        [](Track& t) {
            Bell(t, 0, 83, 0.05, 0.8f);
            Bell(t, Samples(0.07), 88, 0.2, 1.f);
        },
        0.6f);
}

// Level won: a bright fanfare up to a held major chord.
Buffer Win() {
    return Make(
        2.0,
        [](Track& t) {
            const double run[] = {67, 72, 76, 79};
            for (int k = 0; k < 4; ++k) Lead(t, Samples(0.11 * k), run[k], 0.1, 0.5f);
            long chordAt = Samples(0.46);
            for (double n : {72.0, 76.0, 79.0, 84.0}) Lead(t, chordAt, n, 0.9, 0.28f);
            for (double n : {84.0, 88.0, 91.0, 96.0}) Bell(t, chordAt + Samples(0.02 * (n - 84) / 4), n, 0.5, 0.18f);
            Kick(t, chordAt, 0.6f);
            Snare(t, chordAt, 0.15f, 5);
            Noise shimmer(53);
            HighPass shimmerHp(6000);
            for (int i = 0; i < Samples(1.4); ++i) {
                double s = double(i) / kRate;
                t.Add(chordAt, i,
                      0.08f * shimmerHp(shimmer.Next()) * float(std::exp(-s / 0.5)) * std::min(1.f, float(s / 0.01)));
            }
        },
        0.8f);
}

// Level lost: three falling notes that droop at the end.
Buffer Fail() {
    return Make(
        1.6,
        [](Track& t) {
            const double notes[] = {67, 66, 65};
            for (int k = 0; k < 3; ++k) Lead(t, Samples(0.28 * k), notes[k], 0.22, 0.5f);
            long at = Samples(0.84);
            double phase = 0;
            LowPass lp(2500);
            for (int i = 0; i < Samples(0.75); ++i) {
                double s = double(i) / kRate;
                double f = Midi(64 - 1.5 * s) * (1 + 0.012 * std::sin(2 * kPi * 6 * s));
                phase += 2 * kPi * f / kRate;
                float env = Envelope(s, 0.015, 0.3, 0.6, 0.5, 0.12);
                t.Add(at, i, 0.5f * env * lp(float(std::tanh(2 * std::sin(phase)) * 0.7 + 0.3 * std::sin(2 * phase))));
            }
        },
        0.7f);
}

// A tower giving way: a low thump, then a rattle of falling pieces.
Buffer Tower() {
    return Make(
        1.3,
        [](Track& t) {
            Kick(t, 0, 0.8f);
            double boom = 0;
            Noise crash(41);
            HighPass crashHp(2500);
            for (int i = 0; i < Samples(1.2); ++i) {
                double s = double(i) / kRate;
                boom += 2 * kPi * (38 + 40 * std::exp(-s / 0.08)) / kRate;
                t.Add(0, i, 0.7f * float(std::sin(boom) * std::exp(-s / 0.4)) * std::min(1.f, float(s / 0.005)));
                t.Add(0, i, 0.22f * crashHp(crash.Next()) * float(std::exp(-s / 0.25)) * std::min(1.f, float(s / 0.004)));
            }
            Noise noise(23);
            LowPass rumbleLp(300);
            for (int i = 0; i < int(t.data.size()); ++i) {
                double s = double(i) / kRate;
                t.Add(0, i, 0.5f * rumbleLp(noise.Next()) * float(std::exp(-s / 0.35)) * std::min(1.f, float(s / 0.02)));
            }
            Noise pick(31);
            for (int k = 0; k < 14; ++k) {
                double when = 0.05 + 0.6 * (0.5 + 0.5 * pick.Next()) * (0.3 + 0.7 * k / 14.0);
                double pitch = 300 + 500 * (0.5 + 0.5 * pick.Next());
                long at = Samples(when);
                Noise grit(uint32_t(100 + k));
                LowPass lp(pitch * 4);
                for (int i = 0; i < Samples(0.06); ++i) {
                    double s = double(i) / kRate;
                    float v = float(std::sin(2 * kPi * pitch * s)) * 0.6f + lp(grit.Next()) * 0.8f;
                    t.Add(at, i, 0.35f * v * float(std::exp(-s / 0.015)) * (1.f - 0.04f * k));
                }
            }
        },
        0.75f);
}

bool WriteOgg(const std::string& path, const Buffer& pcm, float quality, int serial, float pitchVariation) {
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, 1, kRate, quality) != 0) return false;
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_comment_add_tag(&vc, "ENCODER", "Wyrmpath soundgen");
    if (pitchVariation > 0.f) {
        char text[32];
        std::snprintf(text, sizeof text, "%.2f", double(pitchVariation));
        vorbis_comment_add_tag(&vc, "PITCH_VARIATION", text);
    }
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, serial);
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    ogg_packet header, comments, codebooks;
    vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comments);
    ogg_stream_packetin(&os, &codebooks);
    ogg_page og;
    while (ogg_stream_flush(&os, &og)) {
        std::fwrite(og.header, 1, size_t(og.header_len), f);
        std::fwrite(og.body, 1, size_t(og.body_len), f);
    }
    size_t pos = 0;
    bool eos = false;
    while (!eos) {
        size_t n = std::min<size_t>(1024, pcm.size() - pos);
        if (n == 0) {
            vorbis_analysis_wrote(&vd, 0);
        } else {
            float** in = vorbis_analysis_buffer(&vd, int(n));
            std::copy(pcm.begin() + long(pos), pcm.begin() + long(pos + n), in[0]);
            vorbis_analysis_wrote(&vd, int(n));
            pos += n;
        }
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet op;
            while (vorbis_bitrate_flushpacket(&vd, &op)) {
                ogg_stream_packetin(&os, &op);
                while (!eos && ogg_stream_pageout(&os, &og)) {
                    std::fwrite(og.header, 1, size_t(og.header_len), f);
                    std::fwrite(og.body, 1, size_t(og.body_len), f);
                    if (ogg_page_eos(&og)) eos = true;
                }
            }
        }
    }
    std::fclose(f);
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return true;
}

// The highest sample of an encoded file as a player decodes it (the encoder's ripple can
// overshoot the source's peak).
double DecodedPeak(const std::string& path) {
    OggVorbis_File vf;
    if (ov_fopen(path.c_str(), &vf) != 0) return 0;
    double peak = 0;
    float** pcm = nullptr;
    int section = 0;
    for (long n; (n = ov_read_float(&vf, &pcm, 4096, &section)) > 0;)
        for (long i = 0; i < n; ++i) peak = std::max(peak, double(std::fabs(pcm[0][i])));
    ov_clear(&vf);
    return peak;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_DIR\n", argv[0]);
        return 2;
    }
    std::string dir = argv[1];
    struct Maker {
        std::string_view name;
        Buffer (*make)();
        float quality;
    };
    const Maker makers[] = {
        {"Button", Button, 0.3f}, {"OnOff", OnOff, 0.3f},   {"Dao", Dao, 0.3f}, {"Door", Door, 0.3f},
        {"Chui", Chui, 0.3f},     {"GetGem", GetGem, 0.3f}, {"Win", Win, 0.2f}, {"Fail", Fail, 0.2f},
        {"Tower", Tower, 0.2f},   {"BG", Music, 0.1f},
    };
    int serial = 1;
    for (const auto& clip : SoundTable::kClips) {
        const Maker* m = nullptr;
        for (const auto& k : makers)
            if (k.name == clip.name) m = &k;
        if (!m) {
            std::fprintf(stderr, "no maker for %s\n", std::string(clip.name).c_str());
            return 1;
        }
        Buffer pcm = m->make();
        Level(pcm, clip);
        std::string path = dir + "/" + std::string(clip.name) + ".ogg";
        const double ceiling = SoundMeasure::Linear(SoundTable::kMaxClipPeakDb - 0.3);
        for (int pass = 0;; ++pass) {
            if (!WriteOgg(path, pcm, m->quality, serial, clip.pitchVariation)) {
                std::fprintf(stderr, "cannot write %s\n", path.c_str());
                return 1;
            }
            double peak = DecodedPeak(path);
            if (peak <= ceiling || pass == 4) break;
            for (float& v : pcm) v = float(v * ceiling / peak);
        }
        ++serial;
        std::printf("%s\n", path.c_str());
    }
    return 0;
}
