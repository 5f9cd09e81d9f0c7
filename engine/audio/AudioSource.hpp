#pragma once
#include <cstdint>
#include <memory>
#include <vector>
#include "engine/audio/AudioClip.hpp"
#include "engine/core/Component.hpp"

namespace Engine {

class AudioSystem;

// Plays clips from its object's position. The engine tracks playback time itself on unscaled
// time (a time scale of 0 does not pause sound), so isPlaying ends with a non-looping clip
// whatever backend renders it. Changing clip while playing stops the source.
class AudioSource : public Component {
public:
    AudioSource() = default;
    ~AudioSource() override;

    std::shared_ptr<AudioClip> clip;
    bool loop = false;
    float pitch = 1.f;          // playback rate; 0 holds the sound still
    float volume = 1.f;         // 0..1
    int priority = 128;         // 0 most important, 256 least; decides who keeps a voice
    float spatialBlend = 0.f;   // 0 fully 2D, 1 fully 3D
    bool mute = false;          // keeps playing, silently
    bool playOnAwake = true;    // play clip each time the source becomes enabled
    float minDistance = 1.f;    // 3D: full volume up to here, then falling with 1/distance
    float maxDistance = 500.f;  // 3D: no further fall beyond here

    // Plays clip from the start (or from time set while stopped). Ignored, with a warning, on a
    // disabled source.
    void Play();
    void Stop();
    void Pause();
    void UnPause();
    // Plays clip once on top of whatever this source plays, at volumeScale times its volume.
    void PlayOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale = 1.f);

    // The clip or a one-shot is sounding (false while paused).
    bool isPlaying() const;
    bool isPaused() const { return paused_; }
    // Playback position of clip in seconds; while stopped, where the next Play starts.
    float time() const;
    void SetTime(float seconds);
    // Playing, but without a voice: more sounds play than the voice budget allows and this one
    // has a lower priority.
    bool isVirtual() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class AudioSystem;
    struct Playback {
        std::shared_ptr<const AudioClip> clip;
        double time = 0;
        float volumeScale = 1.f;
        float rate = 1.f;  // times pitch: the clip's pitch variation for this playback
        bool oneShot = false;
        uint64_t serial = 0;    // start order: newer sounds win voice ties
        uint32_t voice = 0;     // backend voice, 0 when inaudible
        bool rendered = false;  // seen by a render pass: its time runs from then on
    };
    AudioSystem* System();
    void ReleaseVoices();
    void Forget();

    Playback main_;
    bool playing_ = false;  // main clip started and not ended
    bool paused_ = false;
    std::shared_ptr<AudioClip> playingClip_;  // the clip Play started, to notice a change of clip
    std::vector<Playback> oneShots_;
    float startTime_ = 0.f;
    bool virtual_ = false;           // main clip denied a voice in the last render pass
    AudioSystem* system_ = nullptr;  // set while this source is tracked
};

}  // namespace Engine
