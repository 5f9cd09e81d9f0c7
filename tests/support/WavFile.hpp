#pragma once
// Reads back the 16-bit PCM WAV files that runs record: samples as floats, and the cue markers
// with their labels.
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace WyrmTest {

struct WavFile {
    int channels = 0;
    int frequency = 0;
    int bits = 0;
    std::vector<float> samples;  // interleaved
    struct Cue {
        int64_t frame;
        std::string label;
    };
    std::vector<Cue> cues;  // in file order
    std::string error;      // empty when read

    int64_t frames() const { return channels ? int64_t(samples.size()) / channels : 0; }
    // Channel 0 (all channels are the same for centred sounds).
    std::vector<float> Mono() const {
        std::vector<float> out(static_cast<size_t>(frames()));
        for (size_t i = 0; i < out.size(); ++i) out[i] = samples[i * size_t(channels)];
        return out;
    }

    static WavFile Read(const std::string& path) {
        WavFile w;
        std::ifstream in(path, std::ios::binary);
        std::vector<uint8_t> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        auto u32 = [&](size_t at) {
            return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
        };
        auto u16 = [&](size_t at) { return uint16_t(b[at] | b[at + 1] << 8); };
        if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0) {
            w.error = "not a RIFF/WAVE file: " + path;
            return w;
        }
        if (u32(4) + 8 != b.size()) {
            w.error = "RIFF size does not match the file size";
            return w;
        }
        std::map<uint32_t, int64_t> cueAt;
        std::map<uint32_t, std::string> labels;
        std::vector<uint32_t> order;
        size_t pos = 12;
        while (pos + 8 <= b.size()) {
            std::string id(reinterpret_cast<const char*>(b.data() + pos), 4);
            size_t size = u32(pos + 4), body = pos + 8;
            if (body + size > b.size()) {
                w.error = "chunk '" + id + "' runs past the end";
                return w;
            }
            if (id == "fmt ") {
                w.channels = u16(body + 2);
                w.frequency = int(u32(body + 4));
                w.bits = u16(body + 14);
            } else if (id == "data" && w.bits == 16) {
                w.samples.resize(size / 2);
                for (size_t i = 0; i < w.samples.size(); ++i) w.samples[i] = float(int16_t(u16(body + 2 * i))) / 32768.f;
            } else if (id == "cue ") {
                uint32_t n = u32(body);
                for (uint32_t i = 0; i < n; ++i) {
                    uint32_t cid = u32(body + 4 + 24 * i);
                    cueAt[cid] = u32(body + 4 + 24 * i + 20);
                    order.push_back(cid);
                }
            } else if (id == "LIST" && size >= 4 && std::memcmp(b.data() + body, "adtl", 4) == 0) {
                size_t p = body + 4;
                while (p + 8 <= body + size) {
                    size_t s = u32(p + 4);
                    if (std::memcmp(b.data() + p, "labl", 4) == 0 && s >= 4)
                        labels[u32(p + 8)] = std::string(reinterpret_cast<const char*>(b.data() + p + 12));
                    p += 8 + s + (s % 2);
                }
            }
            pos = body + size + (size % 2);
        }
        for (uint32_t id : order) w.cues.push_back({cueAt[id], labels[id]});
        if (w.bits != 16 || w.channels < 1) w.error = "not 16-bit PCM";
        return w;
    }
};

}  // namespace WyrmTest
