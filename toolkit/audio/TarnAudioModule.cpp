#include "toolkit/audio/TarnAudioModule.hpp"
#include "engine/core/Log.hpp"
#include "toolkit/audio/DefaultAudioHelper.hpp"

namespace TarnTools {

void TarnAudioModule::Awake() {
    Engine::Log::Message("音频模块初始化");
    _helper = std::make_unique<DefaultAudioHelper>();
    _helper->OnInitialization(this);
    _helper->SetMute(MuteDefault);
    _helper->SetBackgroundPriority(BackgroundPriorityDefault);
    _helper->SetSinglePriority(SinglePriorityDefault);
    _helper->SetMultiplePriority(MultiplePriorityDefault);
    _helper->SetWorldPriority(WorldPriorityDefault);
    _helper->SetOneShootPriority(OneShootPriorityDefault);
    _helper->SetBackgroundVolume(BackgroundVolumeDefault);
    _helper->SetSingleVolume(SingleVolumeDefault);
    _helper->SetMultipleVolume(MultipleVolumeDefault);
    _helper->SetWorldVolume(WorldVolumeDefault);
    _helper->SetOneShootVolume(OneShootVolumeDefault);
}

// Before creation the getters answer with the authored defaults.
bool TarnAudioModule::Mute() const { return _helper ? _helper->Mute() : MuteDefault; }
void TarnAudioModule::SetMute(bool value) {
    if (_helper) _helper->SetMute(value);
}
bool TarnAudioModule::IsBackgroundPlaying() const { return _helper && _helper->IsBackgroundPlaying(); }
bool TarnAudioModule::IsSinglePlaying() const { return _helper && _helper->IsSinglePlaying(); }

#define WYRM_FORWARD_PROPERTY(Type, Name)                                                    \
    Type TarnAudioModule::Name() const { return _helper ? _helper->Name() : Name##Default; } \
    void TarnAudioModule::Set##Name(Type value) {                                            \
        if (_helper) _helper->Set##Name(value);                                              \
    }
WYRM_FORWARD_PROPERTY(int, BackgroundPriority)
WYRM_FORWARD_PROPERTY(int, SinglePriority)
WYRM_FORWARD_PROPERTY(int, MultiplePriority)
WYRM_FORWARD_PROPERTY(int, WorldPriority)
WYRM_FORWARD_PROPERTY(int, OneShootPriority)
WYRM_FORWARD_PROPERTY(float, BackgroundVolume)
WYRM_FORWARD_PROPERTY(float, SingleVolume)
WYRM_FORWARD_PROPERTY(float, MultipleVolume)
WYRM_FORWARD_PROPERTY(float, WorldVolume)
WYRM_FORWARD_PROPERTY(float, OneShootVolume)
#undef WYRM_FORWARD_PROPERTY

#define WYRM_FORWARD(Signature, Call) \
    void TarnAudioModule::Signature { \
        if (_helper) _helper->Call;   \
    }
WYRM_FORWARD(PlayBackgroundMusic(const AudioClipRef& clip, bool isLoop, float speed),
             PlayBackgroundMusic(clip, isLoop, speed))
WYRM_FORWARD(PauseBackgroundMusic(bool isGradual), PauseBackgroundMusic(isGradual))
WYRM_FORWARD(ResumeBackgroundMusic(bool isGradual), ResumeBackgroundMusic(isGradual))
WYRM_FORWARD(StopBackgroundMusic(), StopBackgroundMusic())
WYRM_FORWARD(PlaySingleSound(const AudioClipRef& clip, bool isLoop, float speed), PlaySingleSound(clip, isLoop, speed))
WYRM_FORWARD(PauseSingleSound(bool isGradual), PauseSingleSound(isGradual))
WYRM_FORWARD(ResumeSingleSound(bool isGradual), ResumeSingleSound(isGradual))
WYRM_FORWARD(StopSingleSound(), StopSingleSound())
WYRM_FORWARD(PlayMultipleSound(const AudioClipRef& clip, bool isLoop, float speed), PlayMultipleSound(clip, isLoop, speed))
WYRM_FORWARD(StopMultipleSound(const AudioClipRef& clip), StopMultipleSound(clip))
WYRM_FORWARD(StopAllMultipleSound(), StopAllMultipleSound())
WYRM_FORWARD(ClearIdleMultipleAudioSource(), ClearIdleMultipleAudioSource())
WYRM_FORWARD(PlayWorldSound(Engine::GameObject* attachTarget, const AudioClipRef& clip, bool isLoop, float speed),
             PlayWorldSound(attachTarget, clip, isLoop, speed))
WYRM_FORWARD(PauseWorldSound(Engine::GameObject* attachTarget, bool isGradual), PauseWorldSound(attachTarget, isGradual))
WYRM_FORWARD(ResumeWorldSound(Engine::GameObject* attachTarget, bool isGradual), ResumeWorldSound(attachTarget, isGradual))
WYRM_FORWARD(StopWorldSound(Engine::GameObject* attachTarget), StopWorldSound(attachTarget))
WYRM_FORWARD(StopAllWorldSound(), StopAllWorldSound())
WYRM_FORWARD(ClearIdleWorldAudioSource(), ClearIdleWorldAudioSource())
WYRM_FORWARD(PlayOneShoot(const AudioClipRef& clip, float volumeScale), PlayOneShoot(clip, volumeScale))
#undef WYRM_FORWARD

}  // namespace TarnTools
