#include "engine/audio/AudioClip.hpp"
#include <vorbis/vorbisfile.h>
#include "engine/core/AssetFiles.hpp"
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include "engine/core/Log.hpp"
#include "engine/core/Resources.hpp"

namespace Engine {
namespace {

std::atomic<uint64_t> g_nextClipId{1};

uint32_t ReadLe(const uint8_t* p, int bytes) {
    uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) v |= uint32_t(p[i]) << (8 * i);
    return v;
}

int16_t ToPcm16(float v) {
    v = std::clamp(v, -1.f, 1.f);
    return int16_t(std::lrint(v * 32767.f));
}

struct MemoryReader {
    std::span<const uint8_t> bytes;
    size_t pos = 0;
};

size_t OvRead(void* dst, size_t size, size_t count, void* user) {
    auto* r = static_cast<MemoryReader*>(user);
    size_t want = size * count;
    size_t left = r->bytes.size() - r->pos;
    size_t n = std::min(want, left);
    if (n) std::memcpy(dst, r->bytes.data() + r->pos, n);
    r->pos += n;
    return size ? n / size : 0;
}

int OvSeek(void* user, ogg_int64_t offset, int whence) {
    auto* r = static_cast<MemoryReader*>(user);
    int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? int64_t(r->pos) : int64_t(r->bytes.size());
    int64_t to = base + offset;
    if (to < 0 || to > int64_t(r->bytes.size())) return -1;
    r->pos = size_t(to);
    return 0;
}

long OvTell(void* user) { return long(static_cast<MemoryReader*>(user)->pos); }

}  // namespace

AudioClip::AudioClip(std::string name, int channels, int frequency, std::vector<int16_t> samples)
    : name_(std::move(name)),
      channels_(std::max(1, channels)),
      frequency_(std::max(1, frequency)),
      samples_(std::move(samples)),
      id_(g_nextClipId++) {
    samples_.resize(samples_.size() - samples_.size() % size_t(channels_));
    frames_ = int64_t(samples_.size()) / channels_;
}

std::shared_ptr<AudioClip> AudioClip::FromFloat(std::string name, int channels, int frequency,
                                                std::span<const float> samples) {
    std::vector<int16_t> pcm(samples.size());
    std::transform(samples.begin(), samples.end(), pcm.begin(), ToPcm16);
    return std::make_shared<AudioClip>(std::move(name), channels, frequency, std::move(pcm));
}

std::shared_ptr<AudioClip> AudioClip::DecodeWav(std::string name, std::span<const uint8_t> bytes) {
    auto fail = [&](const char* why) -> std::shared_ptr<AudioClip> {
        Log::Error("Audio clip '" + name + "': " + why);
        return nullptr;
    };
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
        return fail("not a RIFF/WAVE file");
    int format = 0, channels = 0, rate = 0, bits = 0;
    std::span<const uint8_t> data;
    bool haveFmt = false, haveData = false;
    for (size_t pos = 12; pos + 8 <= bytes.size();) {
        const uint8_t* chunk = bytes.data() + pos;
        uint32_t size = ReadLe(chunk + 4, 4);
        size_t body = pos + 8;
        size_t avail = std::min<size_t>(size, bytes.size() - body);
        if (std::memcmp(chunk, "fmt ", 4) == 0 && avail >= 16) {
            format = int(ReadLe(chunk + 8, 2));
            channels = int(ReadLe(chunk + 10, 2));
            rate = int(ReadLe(chunk + 12, 4));
            bits = int(ReadLe(chunk + 22, 2));
            if (format == 0xFFFE && avail >= 26) format = int(ReadLe(chunk + 8 + 24, 2));  // extensible: sub-format
            haveFmt = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            data = bytes.subspan(body, avail);
            haveData = true;
        }
        pos = body + size + (size & 1u);
    }
    if (!haveFmt || !haveData) return fail("missing fmt or data chunk");
    if (channels <= 0 || rate <= 0) return fail("bad channel count or sample rate");
    bool isFloat = format == 3 && bits == 32;
    if (!isFloat && (format != 1 || (bits != 8 && bits != 16 && bits != 24 && bits != 32)))
        return fail("unsupported sample format");
    int width = bits / 8;
    size_t count = data.size() / size_t(width);
    std::vector<int16_t> pcm(count);
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* s = data.data() + i * size_t(width);
        if (isFloat) {
            float f;
            std::memcpy(&f, s, 4);
            pcm[i] = ToPcm16(std::isfinite(f) ? f : 0.f);
        } else if (bits == 8) {
            pcm[i] = int16_t((int(s[0]) - 128) * 256);
        } else {
            // Signed little-endian; keep the top 16 bits.
            pcm[i] = int16_t(ReadLe(s + width - 2, 2));
        }
    }
    return std::make_shared<AudioClip>(std::move(name), channels, rate, std::move(pcm));
}

namespace {

// The whole stream as 16-bit PCM; false when it is damaged.
bool DecodeVorbis(OggVorbis_File& vf, int channels, int64_t expectFrames, std::vector<int16_t>& pcm) {
    if (expectFrames > 0) pcm.reserve(size_t(expectFrames) * size_t(channels));
    char buffer[8192];
    int section = 0;
    for (;;) {
        long n = ov_read(&vf, buffer, sizeof buffer, 0, 2, 1, &section);
        if (n == 0) return true;
        if (n == OV_HOLE) continue;  // a gap in the stream: keep going
        if (n < 0) return false;
        size_t old = pcm.size();
        pcm.resize(old + size_t(n) / 2);
        std::memcpy(pcm.data() + old, buffer, size_t(n) / 2 * 2);
    }
}

}  // namespace

std::shared_ptr<AudioClip> AudioClip::DecodeOgg(std::string name, std::span<const uint8_t> bytes) {
    MemoryReader reader{bytes};
    OggVorbis_File vf;
    ov_callbacks callbacks{OvRead, OvSeek, nullptr, OvTell};
    if (ov_open_callbacks(&reader, &vf, nullptr, 0, callbacks) != 0) {
        Log::Error("Audio clip '" + name + "': not an Ogg Vorbis stream");
        return nullptr;
    }
    vorbis_info* info = ov_info(&vf, -1);
    float pitchVariation = 0.f;
    if (vorbis_comment* vc = ov_comment(&vf, -1))
        if (const char* tag = vorbis_comment_query(vc, "PITCH_VARIATION", 0)) {
            char* end = nullptr;
            float v = std::strtof(tag, &end);
            if (end != tag && *end == '\0' && std::isfinite(v) && v >= 0.f && v <= 12.f)
                pitchVariation = v;
            else
                Log::Warning("Audio clip '" + name + "': PITCH_VARIATION '" + tag + "' is not 0 to 12 semitones; ignored");
        }
    int channels = info ? info->channels : 0;
    int rate = info ? int(info->rate) : 0;
    const ogg_int64_t total = ov_pcm_total(&vf, -1);
    std::shared_ptr<AudioClip> clip;
    if (channels > 0 && rate > 0 && total > 0) {
        // Measured by its header; decoded when first played.
        clip = std::make_shared<AudioClip>(std::move(name), channels, rate, std::vector<int16_t>{});
        clip->frames_ = int64_t(total);
        clip->encoded_.assign(bytes.begin(), bytes.end());
    } else {
        std::vector<int16_t> pcm;
        if (channels <= 0 || rate <= 0 || !DecodeVorbis(vf, channels, 0, pcm)) {
            ov_clear(&vf);
            Log::Error("Audio clip '" + name + "': damaged Ogg Vorbis stream");
            return nullptr;
        }
        clip = std::make_shared<AudioClip>(std::move(name), channels, rate, std::move(pcm));
    }
    ov_clear(&vf);
    clip->SetPitchVariation(pitchVariation);
    return clip;
}

void AudioClip::DecodeNow() const {
    std::vector<uint8_t> bytes = std::move(encoded_);
    encoded_.clear();
    MemoryReader reader{bytes};
    OggVorbis_File vf;
    ov_callbacks callbacks{OvRead, OvSeek, nullptr, OvTell};
    std::vector<int16_t> pcm;
    bool ok = ov_open_callbacks(&reader, &vf, nullptr, 0, callbacks) == 0;
    if (ok) {
        ok = DecodeVorbis(vf, channels_, frames_, pcm);
        ov_clear(&vf);
    }
    const size_t want = size_t(frames_) * size_t(channels_);
    if (!ok || pcm.size() != want)
        Log::Error("Audio clip '" + name_ + "': damaged Ogg Vorbis stream; " +
                   (ok ? "its length kept as measured" : "it plays as silence"));
    if (!ok) pcm.clear();
    pcm.resize(want, 0);
    samples_ = std::move(pcm);
}

void AudioClip::SetPitchVariation(float semitones) {
    pitchVariation_ = std::isfinite(semitones) ? std::clamp(semitones, 0.f, 12.f) : 0.f;
}

std::shared_ptr<AudioClip> AudioClip::LoadFile(const std::string& path) {
    namespace fs = std::filesystem;
    auto data = AssetFiles::Read(path);
    if (!data) {
        Log::Error("Audio clip: cannot open '" + path + "'");
        return nullptr;
    }
    std::vector<uint8_t> bytes(data->begin(), data->end());
    fs::path p(path);
    std::string ext = p.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    std::string stem = p.stem().string();
    if (ext == ".wav") return DecodeWav(stem, bytes);
    if (ext == ".ogg") return DecodeOgg(stem, bytes);
    Log::Error("Audio clip: unknown file type '" + path + "'");
    return nullptr;
}

int AudioClip::RegisterFolder(ResourceRegistry& resources, const std::string& folder, const std::string& pathPrefix) {
    namespace fs = std::filesystem;
    if (!AssetFiles::IsFolder(folder)) {
        Log::Error("Audio clips: no folder '" + folder + "'");
        return 0;
    }
    std::vector<fs::path> files;
    for (const std::string& name : AssetFiles::List(folder)) {
        std::string ext = fs::path(name).extension().string();
        if (ext == ".wav" || ext == ".ogg") files.push_back(fs::path(folder) / name);
    }
    int count = 0;
    for (auto& f : files) {
        if (auto clip = LoadFile(f.string())) {
            resources.Register<AudioClip>(pathPrefix + f.stem().string(), clip);
            ++count;
        }
    }
    return count;
}

}  // namespace Engine
