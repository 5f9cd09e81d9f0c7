#include <gtest/gtest.h>
#include <algorithm>
#include <cstring>
#include <iterator>
#include <filesystem>
#include <fstream>
#include <vector>
#include "engine/audio/AudioClip.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Resources.hpp"

using namespace Engine;

namespace {

std::vector<uint8_t> Wav(int format, int channels, int rate, int bits, const std::vector<uint8_t>& data,
                         bool listChunkFirst = false) {
    std::vector<uint8_t> out;
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
    };
    auto u16 = [&](uint32_t v) {
        for (int i = 0; i < 2; ++i) out.push_back(uint8_t(v >> (8 * i)));
    };
    auto tag = [&](const char* t) {
        for (int i = 0; i < 4; ++i) out.push_back(uint8_t(t[i]));
    };
    tag("RIFF");
    u32(0);
    tag("WAVE");
    if (listChunkFirst) {
        tag("LIST");
        u32(3);
        out.insert(out.end(), {1, 2, 3, 0});  // odd size, padded
    }
    tag("fmt ");
    u32(16);
    u16(uint32_t(format));
    u16(uint32_t(channels));
    u32(uint32_t(rate));
    u32(uint32_t(rate * channels * bits / 8));
    u16(uint32_t(channels * bits / 8));
    u16(uint32_t(bits));
    tag("data");
    u32(uint32_t(data.size()));
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

std::vector<uint8_t> FloatBytes(std::initializer_list<float> v) {
    std::vector<uint8_t> out(v.size() * 4);
    std::memcpy(out.data(), std::data(v), out.size());
    return out;
}

}  // namespace

TEST(AudioClipDecode, WavSampleFormatsBecomeSixteenBitPcm) {
    struct Case {
        const char* what;
        int format, channels, bits;
        std::vector<uint8_t> data;
        std::vector<int16_t> expected;
        bool listFirst = false;
    };
    const std::vector<Case> cases = {
        {"8-bit unsigned", 1, 1, 8, {128, 255, 0}, {0, 127 * 256, -32768}},
        {"16-bit stereo", 1, 2, 16, {0x01, 0x00, 0xFF, 0xFF, 0x00, 0x80, 0xFF, 0x7F}, {1, -1, -32768, 32767}},
        {"24-bit keeps the top bits", 1, 1, 24, {0xAA, 0x34, 0x12}, {0x1234}},
        {"32-bit int", 1, 1, 32, {0, 0, 0x00, 0xC0}, {-16384}},
        {"32-bit float, clamped", 3, 1, 32, FloatBytes({0.5f, -2.f}), {16384, -32767}},
        {"unknown chunk before fmt", 1, 1, 16, {0x10, 0x00}, {16}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto clip = AudioClip::DecodeWav("w", Wav(c.format, c.channels, 22050, c.bits, c.data, c.listFirst));
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->channels(), c.channels);
        EXPECT_EQ(clip->frequency(), 22050);
        EXPECT_EQ(clip->samples(), c.expected);
        EXPECT_EQ(clip->frames(), int64_t(c.expected.size()) / c.channels);
    }
}

TEST(AudioClipDecode, BrokenInputIsRefusedWithALogLine) {
    LogCapture log;
    const std::vector<std::vector<uint8_t>> inputs = {
        {},
        {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'A', 'V', 'I', ' '},
        Wav(2 /*ADPCM*/, 1, 8000, 4, {0, 0}),
        Wav(1, 0, 8000, 16, {0, 0}),
    };
    for (const auto& bytes : inputs) EXPECT_EQ(AudioClip::DecodeWav("bad", bytes), nullptr);
    EXPECT_EQ(AudioClip::DecodeOgg("bad", std::vector<uint8_t>(100, 7)), nullptr);
    EXPECT_EQ(log.lines().size(), inputs.size() + 1);
    EXPECT_TRUE(log.Contains("Audio clip 'bad'"));
}

TEST(AudioClipDecode, LengthIsFramesOverFrequency) {
    std::vector<float> s(2 * 11025, 0.f);
    auto clip = AudioClip::FromFloat("half", 2, 22050, s);
    EXPECT_EQ(clip->frames(), 11025);
    EXPECT_FLOAT_EQ(clip->length(), 0.5f);
}
TEST(AudioClipDecode, TheGamesSoundsDecodeAndRegisterByName) {
    const std::string folder = std::string(WYRM_SOURCE_DIR "/assets/sounds");
    ResourceRegistry registry;
    LogCapture log;
    int n = AudioClip::RegisterFolder(registry, folder, "Sounds/");
    EXPECT_FALSE(log.HasErrors());
    EXPECT_EQ(n, 10);
    for (const char* name : {"BG", "Button", "OnOff", "Dao", "Door", "Chui", "GetGem", "Win", "Fail", "Tower"}) {
        SCOPED_TRACE(name);
        auto clip = registry.Load<AudioClip>(std::string("Sounds/") + name);
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->name(), name);
        EXPECT_GT(clip->length(), 0.05f);
        int peak = 0;
        for (int16_t v : clip->samples()) peak = std::max(peak, std::abs(int(v)));
        EXPECT_GT(peak, 3000);   // audible
        EXPECT_LT(peak, 32700);  // not clipping
    }
    EXPECT_GT(registry.Load<AudioClip>("Sounds/BG")->length(), 20.f);
}

namespace {
std::vector<uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}
}  // namespace

// An Ogg clip is measured from its header and decoded at its first samples(), once; the measure
// is the decoded length, for an intact stream and for one whose second half is garbage (its
// readable pages are kept, as when decoded at once).
TEST(AudioClipDecode, OggIsMeasuredAtOnceAndDecodedWhenFirstPlayed) {
    const std::string folder = std::string(WYRM_SOURCE_DIR "/assets/sounds");
    const std::vector<uint8_t> intact = ReadBytes(folder + "/BG.ogg");  // the longest: headers end early
    ASSERT_GT(intact.size(), 100000u);
    std::vector<uint8_t> damaged = intact;
    for (size_t i = damaged.size() / 2; i < damaged.size(); ++i) damaged[i] = uint8_t(i * 131u);
    struct Case {
        const char* name;
        const std::vector<uint8_t>& bytes;
    };
    const Case cases[] = {{"intact", intact}, {"second half garbage", damaged}};
    std::vector<int64_t> measures;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        auto clip = AudioClip::DecodeOgg("BG", c.bytes);
        ASSERT_TRUE(clip);
        const int64_t measured = clip->frames();
        const auto& pcm = clip->samples();
        EXPECT_EQ(int64_t(pcm.size()), measured * clip->channels());
        EXPECT_EQ(clip->frames(), measured);
        EXPECT_EQ(&clip->samples(), &pcm);
        EXPECT_NE(std::count_if(pcm.begin(), pcm.end(), [](int16_t v) { return v != 0; }), 0);
        EXPECT_FALSE(log.HasErrors());
        measures.push_back(measured);
    }
    EXPECT_GT(measures[0], measures[1]);
}
