#include "engine/audio/AudioBackend.hpp"

namespace Engine {
namespace {

class NullAudioBackend final : public AudioBackend {
public:
    std::string name() const override { return "null"; }
    uint32_t StartVoice(const std::shared_ptr<const AudioClip>&, double, const VoiceParams&) override {
        if (++next_ == 0) ++next_;
        return next_;
    }
    void UpdateVoice(uint32_t, const VoiceParams&) override {}
    void StopVoice(uint32_t) override {}

private:
    uint32_t next_ = 0;
};

}  // namespace

std::unique_ptr<AudioBackend> CreateNullAudioBackend() { return std::make_unique<NullAudioBackend>(); }

}  // namespace Engine
