#include "engine/audio/AudioRecorder.hpp"
#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include "engine/core/Log.hpp"

namespace Engine {
namespace {

constexpr int kChannels = 2;
constexpr size_t kHeaderBytes = 44;

void PutLe(std::vector<uint8_t>& out, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(uint8_t(v >> (8 * i)));
}
void PutTag(std::vector<uint8_t>& out, const char* tag) {
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(tag[i]));
}

std::vector<uint8_t> Header(int frequency, uint32_t dataBytes, uint32_t riffBytes) {
    std::vector<uint8_t> h;
    h.reserve(kHeaderBytes);
    PutTag(h, "RIFF");
    PutLe(h, riffBytes, 4);
    PutTag(h, "WAVE");
    PutTag(h, "fmt ");
    PutLe(h, 16, 4);
    PutLe(h, 1, 2);  // PCM
    PutLe(h, kChannels, 2);
    PutLe(h, uint32_t(frequency), 4);
    PutLe(h, uint32_t(frequency * kChannels * 2), 4);
    PutLe(h, kChannels * 2, 2);
    PutLe(h, 16, 2);
    PutTag(h, "data");
    PutLe(h, dataBytes, 4);
    return h;
}

// "cue " with one point per marker, then "LIST"/"adtl" with one "labl" each.
std::vector<uint8_t> MarkerChunks(const std::vector<AudioRecorder::Marker>& markers) {
    std::vector<uint8_t> out;
    if (markers.empty()) return out;
    PutTag(out, "cue ");
    PutLe(out, uint32_t(4 + 24 * markers.size()), 4);
    PutLe(out, uint32_t(markers.size()), 4);
    for (size_t i = 0; i < markers.size(); ++i) {
        uint32_t pos = uint32_t(std::min<int64_t>(markers[i].frame, UINT32_MAX));
        PutLe(out, uint32_t(i + 1), 4);
        PutLe(out, pos, 4);
        PutTag(out, "data");
        PutLe(out, 0, 4);
        PutLe(out, 0, 4);
        PutLe(out, pos, 4);
    }
    std::vector<uint8_t> list;
    PutTag(list, "adtl");
    for (size_t i = 0; i < markers.size(); ++i) {
        const std::string& text = markers[i].label;
        uint32_t size = uint32_t(4 + text.size() + 1);
        PutTag(list, "labl");
        PutLe(list, size, 4);
        PutLe(list, uint32_t(i + 1), 4);
        list.insert(list.end(), text.begin(), text.end());
        list.push_back(0);
        if (size % 2) list.push_back(0);
    }
    PutTag(out, "LIST");
    PutLe(out, uint32_t(list.size()), 4);
    out.insert(out.end(), list.begin(), list.end());
    return out;
}

}  // namespace

std::unique_ptr<AudioRecorder> AudioRecorder::Open(const std::string& path, std::shared_ptr<LoopbackAudioBackend> mix) {
    if (!mix) return nullptr;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        Log::Error("Audio: cannot write the recording '" + path + "'");
        return nullptr;
    }
    auto header = Header(mix->frequency(), 0, 36);
    if (std::fwrite(header.data(), 1, header.size(), f) != header.size()) {
        std::fclose(f);
        Log::Error("Audio: cannot write the recording '" + path + "'");
        return nullptr;
    }
    return std::unique_ptr<AudioRecorder>(new AudioRecorder(path, f, std::move(mix)));
}

AudioRecorder::AudioRecorder(std::string path, std::FILE* file, std::shared_ptr<LoopbackAudioBackend> mix)
    : path_(std::move(path)), file_(file), mix_(std::move(mix)), limiter_(mix_->frequency()) {}

AudioRecorder::~AudioRecorder() { Finish(); }

void AudioRecorder::Advance(double seconds) {
    if (!file_ || seconds <= 0) return;
    seconds_ += seconds;
    int64_t target = std::llround(seconds_ * mix_->frequency());
    constexpr int kChunk = 4096;
    while (written_ < target) {
        int n = int(std::min<int64_t>(kChunk, target - written_));
        scratch_.resize(size_t(n) * kChannels);
        pcm_.resize(scratch_.size());
        mix_->Render(scratch_.data(), n);
        limiter_.Process(scratch_.data(), n);
        for (size_t i = 0; i < scratch_.size(); ++i) {
            float v = scratch_[i];
            float a = std::fabs(v);
            if (!(a <= 1.f)) ++clipped_;  // NaN counts too
            if (a > peak_) peak_ = a;
            pcm_[i] = int16_t(std::lrint(std::clamp(std::isfinite(v) ? v : 0.f, -1.f, 1.f) * 32767.f));
        }
        if (!failed_ && std::fwrite(pcm_.data(), sizeof(int16_t), pcm_.size(), file_) != pcm_.size()) {
            failed_ = true;
            Log::Error("Audio: writing the recording '" + path_ + "' failed");
        }
        written_ += n;
    }
}

void AudioRecorder::Mark(std::string label) {
    if (file_) markers_.push_back({written_, std::move(label)});
}

bool AudioRecorder::Finish() {
    if (!file_) return true;
    uint64_t dataBytes = uint64_t(written_) * kChannels * 2;
    auto tail = MarkerChunks(markers_);
    bool ok = !failed_ && dataBytes + tail.size() + kHeaderBytes < UINT32_MAX;
    if (ok && !tail.empty()) ok = std::fwrite(tail.data(), 1, tail.size(), file_) == tail.size();
    if (ok) {
        auto header = Header(mix_->frequency(), uint32_t(dataBytes), uint32_t(kHeaderBytes - 8 + dataBytes + tail.size()));
        ok = std::fseek(file_, 0, SEEK_SET) == 0 && std::fwrite(header.data(), 1, header.size(), file_) == header.size();
    }
    ok = std::fclose(file_) == 0 && ok;
    file_ = nullptr;
    if (!ok) {
        Log::Error("Audio: the recording '" + path_ + "' is incomplete");
        return false;
    }
    auto dbfs = [](float v) { return v > 0 ? 20.0 * std::log10(double(v)) : -120.0; };
    char line[200];
    std::snprintf(
        line, sizeof line,
        "Audio: recorded %.2f s, %zu sounds, peak %.1f dBFS, %lld samples clipped, %.2f s limited (mix peak %.1f dBFS)",
        double(written_) / mix_->frequency(), markers_.size(), dbfs(peak_), static_cast<long long>(clipped_),
        double(limiter_.limitedFrames()) / mix_->frequency(), dbfs(limiter_.inputPeak()));
    Log::Message(std::string(line) + " to '" + path_ + "'");
    return true;
}

namespace {

class TeeBackend final : public AudioBackend {
public:
    TeeBackend(std::unique_ptr<AudioBackend> primary, std::shared_ptr<AudioBackend> secondary)
        : primary_(std::move(primary)), secondary_(std::move(secondary)) {}

    std::string name() const override { return primary_->name() + " + " + secondary_->name(); }

    uint32_t StartVoice(const std::shared_ptr<const AudioClip>& clip, double offset, const VoiceParams& p) override {
        uint32_t a = primary_->StartVoice(clip, offset, p);
        uint32_t b = secondary_->StartVoice(clip, offset, p);
        if (!a && !b) return 0;
        uint32_t id = ++next_ ? next_ : ++next_;
        voices_[id] = {a, b};
        return id;
    }
    void UpdateVoice(uint32_t voice, const VoiceParams& p) override {
        auto it = voices_.find(voice);
        if (it == voices_.end()) return;
        if (it->second.first) primary_->UpdateVoice(it->second.first, p);
        if (it->second.second) secondary_->UpdateVoice(it->second.second, p);
    }
    void StopVoice(uint32_t voice) override {
        auto it = voices_.find(voice);
        if (it == voices_.end()) return;
        if (it->second.first) primary_->StopVoice(it->second.first);
        if (it->second.second) secondary_->StopVoice(it->second.second);
        voices_.erase(it);
    }
    void EndFrame() override {
        primary_->EndFrame();
        secondary_->EndFrame();
    }

private:
    std::unique_ptr<AudioBackend> primary_;
    std::shared_ptr<AudioBackend> secondary_;
    std::unordered_map<uint32_t, std::pair<uint32_t, uint32_t>> voices_;
    uint32_t next_ = 0;
};

}  // namespace

std::unique_ptr<AudioBackend> CreateTeeAudioBackend(std::unique_ptr<AudioBackend> primary,
                                                    std::shared_ptr<AudioBackend> secondary) {
    return std::make_unique<TeeBackend>(std::move(primary), std::move(secondary));
}

}  // namespace Engine
