#include "engine/audio/MasterLimiter.hpp"
#include <algorithm>
#include <cmath>

namespace Engine {

MasterLimiter::MasterLimiter(int frequency)
    : release_(1.f - std::exp(-1.f / (kReleaseSeconds * static_cast<float>(std::max(frequency, 1))))) {}

void MasterLimiter::Process(float* s, int frames) {
    for (int i = 0; i < frames; ++i) {
        float& l = s[2 * i];
        float& r = s[2 * i + 1];
        const float peak = std::max(std::fabs(l), std::fabs(r));
        // A value that is not a number passes as it came: that is a fault of the mix to be seen.
        if (!std::isfinite(peak)) continue;
        inputPeak_ = std::max(inputPeak_, peak);
        if (gain_ < 1.f) {
            gain_ += (1.f - gain_) * release_;
            if (gain_ > 1.f - 1e-4f) gain_ = 1.f;  // -0.001 dB: back
        }
        if (peak * gain_ > kCeiling) gain_ = kCeiling / peak;
        if (gain_ < 1.f) {
            ++limited_;
            l *= gain_;
            r *= gain_;
        }
    }
}

}  // namespace Engine
