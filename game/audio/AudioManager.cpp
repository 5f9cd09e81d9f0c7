#include "game/audio/AudioManager.hpp"
#include "toolkit/ui/CoinAnimation.hpp"

namespace Wyrmpath {

Engine::RuntimeLocal<Engine::Ref<AudioManager>> AudioManager::instance_;

AudioManager* AudioManager::Instance() { return instance_->get(); }

void AudioManager::Awake() { instance_ = this; }

void AudioManager::Start() {
    if (TarnTools::CoinAnimation* coins = TarnTools::CoinAnimation::Instance()) {
        coinListenKey_ = coins->AddPlayEvent([self = Engine::Ref<AudioManager>(this)] {
            if (AudioManager* am = self.get()) am->PlayAudio(EnumAudioType::GetGem);
        });
    }
}

void AudioManager::OnDestroy() {
    if (instance_->get() == this) instance_->reset();
}

std::shared_ptr<Engine::AudioClip> AudioManager::ClipOf(EnumAudioType type) const {
    switch (type) {
        case EnumAudioType::Button: return Button;
        case EnumAudioType::OnOff: return OnOff;
        case EnumAudioType::Dao: return Dao;
        case EnumAudioType::Door: return Door;
        case EnumAudioType::Chui: return Chui;
        case EnumAudioType::GetGem: return GetGem;
        case EnumAudioType::Win: return Win;
        case EnumAudioType::Fail: return Fail;
        case EnumAudioType::Tower: return Tower;
    }
    return nullptr;
}

void AudioManager::PlayAudio(EnumAudioType enumAudioType) {
    auto clip = ClipOf(enumAudioType);
    if (!clip || !AudioModule) return;
    AudioModule->PlayMultipleSound(clip, false, 1.f);
}

void AudioManager::PlayBg(bool isPlay) {
    if (!AudioModule) return;
    if (isPlay)
        AudioModule->PlayBackgroundMusic(BG, true, 1.f);
    else
        AudioModule->PauseBackgroundMusic(true);
}

void AudioManager::Mute(bool isMute) {
    if (AudioModule) AudioModule->SetMute(isMute);
}

}  // namespace Wyrmpath
