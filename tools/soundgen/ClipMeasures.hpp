#pragma once
// Measures of a sound used to make the game's clips and to check them: peak, loudness of an
// effect's body, and the join of a loop. Mono samples in -1..1.
#include <algorithm>
#include <cmath>
#include <span>
#include <vector>

namespace SoundMeasure {

inline double Db(double linear) { return linear > 1e-9 ? 20.0 * std::log10(linear) : -180.0; }
inline double Linear(double db) { return std::pow(10.0, db / 20.0); }

inline double Peak(std::span<const float> s) {
    double m = 0;
    for (float v : s) m = std::max(m, double(std::fabs(v)));
    return m;
}

inline double Rms(std::span<const float> s) {
    if (s.empty()) return 0;
    double sum = 0;
    for (float v : s) sum += double(v) * v;
    return std::sqrt(sum / double(s.size()));
}

// RMS of consecutive windows of `window` samples (the last partial one dropped).
inline std::vector<double> Envelope(std::span<const float> s, size_t window) {
    std::vector<double> out;
    for (size_t at = 0; window && at + window <= s.size(); at += window) out.push_back(Rms(s.subspan(at, window)));
    return out;
}

// How loud an effect sounds: the RMS from its first to its last 10-ms window within 20 dB of
// its loudest one, so a soft tail does not make a sound read quieter than it is heard.
inline double BodyRms(std::span<const float> s, int rate) {
    size_t window = size_t(std::max(1, rate / 100));
    auto env = Envelope(s, window);
    if (env.empty()) return Rms(s);
    double top = *std::max_element(env.begin(), env.end());
    double floor = top * 0.1;
    size_t first = 0, last = env.size() - 1;
    while (first < last && env[first] < floor) ++first;
    while (last > first && env[last] < floor) --last;
    return Rms(s.subspan(first * window, (last - first + 1) * window));
}

// The join of a loop played end to start: the larger second difference across the join over
// the RMS of second differences in the 20 ms on each side. About 1 where the join is as smooth
// as the music around it; a click stands far out.
inline double SeamRatio(std::span<const float> s, int rate) {
    const size_t n = s.size();
    const size_t side = size_t(rate / 50);
    if (n < 4 * side) return 0;
    auto at = [&](long i) { return double(s[size_t(((i % long(n)) + long(n)) % long(n))]); };
    auto d2 = [&](long i) { return at(i - 1) - 2 * at(i) + at(i + 1); };
    double sum = 0;
    int count = 0;
    for (long i = -long(side); i < long(side); ++i) {
        if (i == -1 || i == 0) continue;
        sum += d2(i) * d2(i);
        ++count;
    }
    double local = std::sqrt(sum / count);
    double join = std::max(std::fabs(d2(-1)), std::fabs(d2(0)));
    return local > 1e-9 ? join / local : (join > 1e-6 ? 1e9 : 0);
}

}  // namespace SoundMeasure
