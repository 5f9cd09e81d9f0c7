#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <algorithm>
#include <unordered_map>
#include <vector>
#include "engine/audio/AudioBackend.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/SharedLibrary.hpp"

namespace Engine {
namespace {

// OpenAL is opened by the first device backend: a headless run (null backend) never maps it and
// the sound servers it pulls in.
// clang-format off
#define WYRM_AL_FUNCTIONS(X)                                                                                   \
    X(alDistanceModel) X(alGetError) X(alGenBuffers) X(alDeleteBuffers) X(alBufferData) X(alGenSources)        \
    X(alDeleteSources) X(alSourcePlay) X(alSourceStop) X(alSourcef) X(alSourcei) X(alSource3f)                 \
    X(alcOpenDevice) X(alcCloseDevice) X(alcCreateContext) X(alcDestroyContext) X(alcMakeContextCurrent)       \
    X(alcGetCurrentContext) X(alcGetIntegerv) X(alcGetString) X(alcGetProcAddress) X(alcIsExtensionPresent)
// clang-format on

WYRM_LIBRARY_TABLE(OpenAlApi, WYRM_AL_FUNCTIONS)

constexpr const char* kOpenAlLibrary = WYRM_SONAME("libopenal.so", "libopenal.so.1");

// Null, said once in the log, when the library is missing: the caller then plays silently.
const OpenAlApi* OpenAl() {
    static LibraryApi<OpenAlApi> api(kOpenAlLibrary, &OpenAlApi::Bind);
    return api.GetOrWarn("Audio: ");
}

// Only once a backend exists, so the library is there.
const OpenAlApi& al() { return *OpenAl(); }

// Voices beyond this many are refused (StartVoice returns 0); the audio system keeps its own,
// lower budget, so this only guards against a device that offers fewer sources.
constexpr size_t kMaxAlSources = 128;

class OpenAlBackend final : public LoopbackAudioBackend {
public:
    OpenAlBackend(ALCdevice* device, ALCcontext* context, bool loopback, int frequency)
        : device_(device), context_(context), loopback_(loopback), frequency_(frequency) {
        MakeCurrent();
        al().alDistanceModel(AL_NONE);  // the audio system attenuates
        if (loopback_)
            render_ = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(al().alcGetProcAddress(device_, "alcRenderSamplesSOFT"));
    }

    ~OpenAlBackend() override {
        MakeCurrent();
        for (auto& [id, v] : voices_) {
            al().alSourceStop(v.source);
            al().alSourcei(v.source, AL_BUFFER, 0);
            freeSources_.push_back(v.source);
        }
        voices_.clear();
        for (ALuint s : freeSources_) al().alDeleteSources(1, &s);
        for (auto& [id, b] : buffers_) al().alDeleteBuffers(1, &b.buffer);
        al().alcMakeContextCurrent(nullptr);
        al().alcDestroyContext(context_);
        al().alcCloseDevice(device_);
    }

    std::string name() const override {
        const ALCchar* spec = al().alcGetString(device_, ALC_DEVICE_SPECIFIER);
        return std::string(loopback_ ? "OpenAL loopback" : "OpenAL") +
               (spec && *spec ? std::string(" '") + spec + "'" : "");
    }
    int frequency() const override { return frequency_; }

    uint32_t StartVoice(const std::shared_ptr<const AudioClip>& clip, double offset, const VoiceParams& p) override {
        if (!clip || clip->frames() == 0) return 0;
        MakeCurrent();
        ALuint buffer = BufferFor(clip);
        if (!buffer) return 0;
        ALuint source = TakeSource();
        if (!source) return 0;
        al().alSourcei(source, AL_BUFFER, ALint(buffer));
        al().alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
        Apply(source, p);
        al().alSourcef(source, AL_SEC_OFFSET, float(std::clamp(offset, 0.0, double(clip->length()))));
        al().alSourcePlay(source);
        if (al().alGetError() != AL_NO_ERROR) {
            Release(source);
            return 0;
        }
        uint32_t id = ++nextId_ ? nextId_ : ++nextId_;
        voices_[id] = Voice{source, clip};
        return id;
    }

    void UpdateVoice(uint32_t voice, const VoiceParams& p) override {
        auto it = voices_.find(voice);
        if (it == voices_.end()) return;
        MakeCurrent();
        Apply(it->second.source, p);
    }

    void StopVoice(uint32_t voice) override {
        auto it = voices_.find(voice);
        if (it == voices_.end()) return;
        MakeCurrent();
        Release(it->second.source);
        voices_.erase(it);
    }

    void EndFrame() override {
        // Drop buffers of clips nobody holds any more (no voice plays them: a voice holds its clip).
        MakeCurrent();
        for (auto it = buffers_.begin(); it != buffers_.end();) {
            if (it->second.clip.expired()) {
                al().alDeleteBuffers(1, &it->second.buffer);
                it = buffers_.erase(it);
            } else {
                ++it;
            }
        }
        al().alGetError();
    }

    void Render(float* out, int frames) override {
        if (!render_ || frames <= 0) {
            std::fill(out, out + std::max(0, frames) * 2, 0.f);
            return;
        }
        MakeCurrent();
        render_(device_, out, frames);
    }

private:
    struct Voice {
        ALuint source;
        std::shared_ptr<const AudioClip> clip;
    };
    struct Buffer {
        ALuint buffer;
        std::weak_ptr<const AudioClip> clip;
    };

    void MakeCurrent() {
        if (al().alcGetCurrentContext() != context_) al().alcMakeContextCurrent(context_);
    }

    static void Apply(ALuint s, const VoiceParams& p) {
        al().alSourcef(s, AL_GAIN, std::max(0.f, p.gain));
        al().alSourcef(s, AL_PITCH, std::clamp(p.pitch, 1.f / 256.f, 64.f));
        al().alSourcei(s, AL_LOOPING, p.loop ? AL_TRUE : AL_FALSE);
        // Engine space is left-handed with +z forward; OpenAL looks down -z.
        al().alSource3f(s, AL_POSITION, p.direction.x, p.direction.y, -p.direction.z);
    }

    ALuint BufferFor(const std::shared_ptr<const AudioClip>& clip) {
        auto it = buffers_.find(clip->id());
        if (it != buffers_.end()) return it->second.buffer;
        const auto& src = clip->samples();
        int ch = clip->channels();
        std::vector<int16_t> mixed;
        const int16_t* data = src.data();
        ALenum format = ch == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
        if (ch > 2) {
            // Keep the front pair of a multichannel clip.
            mixed.resize(size_t(clip->frames()) * 2);
            for (int64_t f = 0; f < clip->frames(); ++f) {
                mixed[size_t(f) * 2] = src[size_t(f) * size_t(ch)];
                mixed[size_t(f) * 2 + 1] = src[size_t(f) * size_t(ch) + 1];
            }
            data = mixed.data();
        }
        size_t values = ch > 2 ? mixed.size() : src.size();
        ALuint buffer = 0;
        al().alGetError();
        al().alGenBuffers(1, &buffer);
        al().alBufferData(buffer, format, data, ALsizei(values * sizeof(int16_t)), clip->frequency());
        if (al().alGetError() != AL_NO_ERROR) {
            if (buffer) al().alDeleteBuffers(1, &buffer);
            Log::Warning("Audio: OpenAL refused clip '" + clip->name() + "'");
            return 0;
        }
        buffers_[clip->id()] = Buffer{buffer, clip};
        return buffer;
    }

    ALuint TakeSource() {
        if (!freeSources_.empty()) {
            ALuint s = freeSources_.back();
            freeSources_.pop_back();
            return s;
        }
        if (voices_.size() >= kMaxAlSources) return 0;
        al().alGetError();
        ALuint s = 0;
        al().alGenSources(1, &s);
        return al().alGetError() == AL_NO_ERROR ? s : 0;
    }

    void Release(ALuint s) {
        al().alSourceStop(s);
        al().alSourcei(s, AL_BUFFER, 0);
        freeSources_.push_back(s);
    }

    ALCdevice* device_;
    ALCcontext* context_;
    bool loopback_;
    int frequency_;
    LPALCRENDERSAMPLESSOFT render_ = nullptr;
    uint32_t nextId_ = 0;
    std::unordered_map<uint32_t, Voice> voices_;
    std::unordered_map<uint64_t, Buffer> buffers_;
    std::vector<ALuint> freeSources_;
};

}  // namespace

std::unique_ptr<AudioBackend> CreateOpenAlAudioBackend() {
    if (!OpenAl()) return nullptr;
    ALCdevice* device = al().alcOpenDevice(nullptr);
    if (!device) return nullptr;
    // The device's own limiter on the output, so stacked sounds are turned down, not clipped.
    const ALCint attrs[] = {ALC_OUTPUT_LIMITER_SOFT, ALC_TRUE, 0};
    ALCcontext* context = al().alcCreateContext(device, attrs);
    if (!context) context = al().alcCreateContext(device, nullptr);  // a device without the setting
    if (!context) {
        al().alcCloseDevice(device);
        return nullptr;
    }
    ALCint frequency = 0;
    al().alcGetIntegerv(device, ALC_FREQUENCY, 1, &frequency);
    return std::make_unique<OpenAlBackend>(device, context, false, int(frequency));
}

std::unique_ptr<LoopbackAudioBackend> CreateOpenAlLoopbackBackend(int frequency) {
    if (!OpenAl()) return nullptr;
    if (!al().alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) return nullptr;
    auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(al().alcGetProcAddress(nullptr,
                                                                                     "alcLoopbackOpenDeviceSOFT"));
    if (!open) return nullptr;
    ALCdevice* device = open(nullptr);
    if (!device) return nullptr;
    // No output limiter of OpenAL's: the recorder limits the mix itself and counts what it caught.
    ALCint attrs[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT,
                      ALC_FLOAT_SOFT,           ALC_FREQUENCY,   frequency,
                      ALC_OUTPUT_LIMITER_SOFT,  ALC_FALSE,       0};
    ALCcontext* context = al().alcCreateContext(device, attrs);
    if (!context) {
        al().alcCloseDevice(device);
        return nullptr;
    }
    return std::make_unique<OpenAlBackend>(device, context, true, frequency);
}

}  // namespace Engine
