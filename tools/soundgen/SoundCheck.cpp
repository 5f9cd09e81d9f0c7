// Measures every clip in a sounds folder against the game's mix (SoundTable.hpp): sample rate,
// channels, loudness and peak as heard in the mix, the music's length and loop join, the
// effects' quiet ends, and the pitch variation they carry. Prints one line per clip; exits 1
// when any clip is off.
//   sound_check SOUNDS_DIR
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>
#include "ClipMeasures.hpp"
#include "SoundTable.hpp"
#include "engine/audio/AudioClip.hpp"
#include "engine/core/Log.hpp"

namespace {

struct Report {
    int faults = 0;
    void Fault(const std::string& clip, const std::string& what) {
        std::printf("  FAULT %s: %s\n", clip.c_str(), what.c_str());
        ++faults;
    }
};

std::string Fmt(const char* f, double a, double b = 0, double c = 0) {
    char s[160];
    std::snprintf(s, sizeof s, f, a, b, c);
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace SoundMeasure;
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s SOUNDS_DIR\n", argv[0]);
        return 2;
    }
    Engine::Log::SetEchoToStderr(true);
    const std::string dir = argv[1];
    Report r;
    double musicDb = 0, effectsSum = 0;
    int effects = 0;
    std::printf("%-7s %6s %6s %8s %8s %8s  %s\n", "clip", "rate", "secs", "mix dB", "want", "peak dB", "notes");
    for (const auto& want : SoundTable::kClips) {
        const std::string name(want.name);
        auto clip = Engine::AudioClip::LoadFile(dir + "/" + name + ".ogg");
        if (!clip) {
            r.Fault(name, "missing or unreadable");
            continue;
        }
        std::vector<float> s(clip->samples().size());
        for (size_t i = 0; i < s.size(); ++i) s[i] = float(clip->samples()[i]) / 32768.f;
        const double channel = Db(want.music ? SoundTable::kMusicChannelVolume : SoundTable::kEffectChannelVolume) +
                               Db(SoundTable::kCentrePanGain);
        const double loud = (want.music ? Db(Rms(s)) : Db(BodyRms(s, clip->frequency()))) + channel;
        const double peak = Db(Peak(s)) + channel;
        std::string notes;
        if (want.music) {
            double seam = SeamRatio(s, clip->frequency());
            notes = Fmt("loop join %.2f times the change around it", seam);
            if (clip->length() < SoundTable::kMinMusicSeconds)
                r.Fault(name, Fmt("loop of %.1f s, want %.0f s or more", clip->length(), SoundTable::kMinMusicSeconds));
            if (seam > 4.0) r.Fault(name, Fmt("loop join clicks (%.1f times the local change)", seam));
            musicDb = loud;
        } else {
            double head = std::fabs(s.front()), tail = std::fabs(s.back());
            notes = Fmt("ends %.4f / %.4f", head, tail);
            if (head > 0.01 || tail > 0.01) r.Fault(name, "starts or stops on a click");
            effectsSum += loud;
            ++effects;
        }
        std::printf("%-7s %6d %6.2f %8.1f %8.1f %8.1f  %s\n", name.c_str(), clip->frequency(), double(clip->length()),
                    loud, want.mixDb, peak, notes.c_str());
        if (clip->frequency() != SoundTable::kRate)
            r.Fault(name, Fmt("%.0f Hz, want %.0f", clip->frequency(), SoundTable::kRate));
        if (clip->channels() != 1) r.Fault(name, Fmt("%.0f channels, want mono", clip->channels()));
        if (std::fabs(loud - want.mixDb) > 1.0) r.Fault(name, Fmt("%.1f dB in the mix, want %.1f +-1", loud, want.mixDb));
        if (peak > SoundTable::kMaxMixPeakDb + 0.5)
            r.Fault(name, Fmt("peaks at %.1f dB in the mix, limit %.1f", peak, SoundTable::kMaxMixPeakDb));
        if (Db(Peak(s)) > SoundTable::kMaxClipPeakDb)
            r.Fault(name, Fmt("peaks at %.1f dBFS in the file, limit %.1f", Db(Peak(s)), SoundTable::kMaxClipPeakDb));
        if (std::fabs(clip->pitchVariation() - want.pitchVariation) > 0.01f)
            r.Fault(name, Fmt("pitch variation %.2f semitones, want %.2f", clip->pitchVariation(), want.pitchVariation));
    }
    if (effects) {
        double under = effectsSum / effects - musicDb;
        std::printf("music %.1f dB under the effects' mean (want %.0f to %.0f)\n", under,
                    SoundTable::kMusicUnderEffectsMinDb, SoundTable::kMusicUnderEffectsMaxDb);
        if (under < SoundTable::kMusicUnderEffectsMinDb || under > SoundTable::kMusicUnderEffectsMaxDb)
            r.Fault("BG", Fmt("music %.1f dB under the effects", under));
    }
    std::printf(r.faults ? "%d fault(s)\n" : "all clips fit the mix\n", r.faults);
    return r.faults ? 1 : 0;
}
