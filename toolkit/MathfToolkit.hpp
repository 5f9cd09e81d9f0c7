#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>
#include "engine/core/Random.hpp"
#include "engine/math/Math.hpp"

namespace TarnTools {

// Small math and random helpers of the toolkit.
class MathfToolkit {
public:
    static bool Approximately(float sourceValue, float targetValue) {
        return Engine::Mathf::Approximately(sourceValue, targetValue);
    }

    // A uniformly random element; the default value for a missing or empty list.
    template <class T>
    static T RandomValue(const std::vector<T>* values) {
        if (!values || values->empty()) return T{};
        return (*values)[Engine::Random::Range(0, static_cast<int>(values->size()))];
    }
    template <class T>
    static T RandomValue(const std::vector<T>& values) {
        return RandomValue(&values);
    }
    template <class T, size_t N>
    static T RandomValue(const T (&values)[N]) {
        return values[Engine::Random::Range(0, static_cast<int>(N))];
    }

    // MD5 digest of the UTF-8 bytes of value, as Base64 (24 characters).
    static std::string MD5Encrypt(std::string_view value);

    // The rotation for Euler angles in degrees (z, then x, then y).
    static Engine::Quaternion ToQuaternion(const Engine::Vector3& value) { return Engine::Euler(value); }

    static Engine::Vector2 Clamp(const Engine::Vector2& value, const Engine::Vector2& min, const Engine::Vector2& max);
    static Engine::Vector3 Clamp(const Engine::Vector3& value, const Engine::Vector3& min, const Engine::Vector3& max);
    static Engine::Vector2 Clamp(const Engine::Vector2& value, float minX, float minY, float maxX, float maxY) {
        return Clamp(value, {minX, minY}, {maxX, maxY});
    }
    static Engine::Vector3 Clamp(const Engine::Vector3& value, float minX, float minY, float minZ, float maxX, float maxY,
                                 float maxZ) {
        return Clamp(value, {minX, minY, minZ}, {maxX, maxY, maxZ});
    }
};

// The 16 bytes of the MD5 digest of data.
std::vector<unsigned char> Md5Digest(std::string_view data);
std::string Base64Encode(const std::vector<unsigned char>& bytes);

}  // namespace TarnTools
