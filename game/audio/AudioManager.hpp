#pragma once
#include <memory>
#include "engine/audio/AudioClip.hpp"
#include "engine/core/Core.hpp"
#include "game/audio/EnumAudioType.hpp"
#include "toolkit/audio/TarnAudioModule.hpp"

namespace Wyrmpath {

// The game's sound table: the music and one clip per EnumAudioType, played through the audio
// module. Effects overlap on the module's multiple channel; the music is the background channel.
class AudioManager : public Engine::Component {
public:
    static AudioManager* Instance();

    // Authored on the scene object.
    Engine::Ref<TarnTools::TarnAudioModule> AudioModule;
    std::shared_ptr<Engine::AudioClip> BG;
    std::shared_ptr<Engine::AudioClip> Button, OnOff, Dao, Door, Chui, GetGem, Win, Fail, Tower;

    // Publishes the instance.
    void Awake() override;
    // Subscribes to the coin shower's start: every shower plays GetGem.
    void Start() override;
    void OnDestroy() override;

    // Plays the identifier's clip once on the multiple channel; an unknown value or an empty
    // clip field plays nothing.
    void PlayAudio(EnumAudioType enumAudioType);
    // true: the music from its beginning, looping; false: a 2-second fade out, then pause.
    void PlayBg(bool isPlay);
    void Mute(bool isMute);

    // The clip of an identifier (null for a value outside the table).
    std::shared_ptr<Engine::AudioClip> ClipOf(EnumAudioType enumAudioType) const;

private:
    static Engine::RuntimeLocal<Engine::Ref<AudioManager>> instance_;
    int coinListenKey_ = 0;
};

}  // namespace Wyrmpath
