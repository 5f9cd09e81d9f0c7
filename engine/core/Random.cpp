#include "engine/core/Random.hpp"
#include "engine/core/Runtime.hpp"

namespace Engine {

int RandomSource::Range(int lo, int hi) {
    if (hi <= lo) return lo;
    std::uniform_int_distribution<int> d(lo, hi - 1);
    return d(gen_);
}

float RandomSource::Range(float lo, float hi) {
    if (hi < lo) std::swap(lo, hi);
    if (hi == lo) return lo;
    std::uniform_real_distribution<double> d(0.0, 1.0);
    double t = d(gen_);
    return static_cast<float>(lo + (hi - lo) * t);
}

float RandomSource::Value() { return Range(0.f, 1.f); }

int Random::Range(int lo, int hi) { return Runtime::Current().random().Range(lo, hi); }
float Random::Range(float lo, float hi) { return Runtime::Current().random().Range(lo, hi); }
float Random::Value() { return Runtime::Current().random().Value(); }
void Random::InitState(uint64_t seed) { Runtime::Current().random().Seed(seed); }

}  // namespace Engine
