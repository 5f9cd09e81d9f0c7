#pragma once
#include <cstdint>
#include <random>

namespace Engine {

// A seeded source of uniform random numbers. Each engine has one (Random:: reaches it).
class RandomSource {
public:
    explicit RandomSource(uint64_t seed = 0x5eed) : gen_(seed) {}
    void Seed(uint64_t seed) { gen_.seed(seed); }
    // Integer in [minInclusive, maxExclusive); returns minInclusive when the range is empty.
    int Range(int minInclusive, int maxExclusive);
    // Float in [minInclusive, maxInclusive].
    float Range(float minInclusive, float maxInclusive);
    float Value();  // [0, 1]
private:
    std::mt19937_64 gen_;
};

// Static access to the current engine's random source.
struct Random {
    static int Range(int minInclusive, int maxExclusive);
    static float Range(float minInclusive, float maxInclusive);
    static float Value();
    static void InitState(uint64_t seed);
};

}  // namespace Engine
