#pragma once
#include <memory>
#include <random>
#include <string>
#include <vector>
#include "engine/audio/AudioBackend.hpp"
#include "engine/core/Runtime.hpp"

namespace Engine {

class AudioSource;
class AudioListener;
class AudioRecorder;

enum class AudioBackendKind {
    Null,    // render nothing (headless runs, tests)
    Device,  // OpenAL on the default device; the null backend when none opens
};

// The audio module in the frame loop. At the start of a frame it advances every playing sound by
// the frame's unscaled time and ends clips that ran out; after LateUpdate (in the render phase)
// it picks which sounds get a voice and pushes their gain, pitch and direction to the backend.
class AudioSystem : public EngineSystem {
public:
    // The runtime's audio system, installed on first use with DefaultBackend().
    static AudioSystem& Get(Runtime& runtime);
    // Backend for systems installed from now on. Null unless a run asks for the device.
    static void SetDefaultBackend(AudioBackendKind kind);
    static AudioBackendKind DefaultBackend();

    AudioSystem(Runtime& runtime, std::unique_ptr<AudioBackend> backend);
    ~AudioSystem() override;

    // Switches backend; sounds keep their place and continue on the new one next frame.
    void SetBackend(std::unique_ptr<AudioBackend> backend);
    void UseBackend(AudioBackendKind kind);
    AudioBackend& backend() { return *backend_; }

    // Records everything heard from now on into a 16-bit stereo WAV file, in step with the
    // unscaled frame time (see AudioRecorder); the backend in use keeps playing beside it.
    // False, with a log line, when OpenAL offers no loopback device or the file cannot be made.
    bool RecordTo(const std::string& path, int frequency = 44100);
    // Finishes the file; also done when the system goes away. False when the file is incomplete
    // because a write failed (the log says so); true when there was no recording.
    bool StopRecording();
    AudioRecorder* recorder() const { return recorder_.get(); }

    // At most this many sounds get a voice at once; the rest play virtually by priority.
    int maxVoices() const { return maxVoices_; }
    void SetMaxVoices(int n) { maxVoices_ = n < 0 ? 0 : n; }
    float listenerVolume() const { return listenerVolume_; }
    void SetListenerVolume(float v);
    AudioListener* listener() const;
    size_t trackedSourceCount() const { return sources_.size(); }

    // The app goes to the background: every sound fades out over kAppFadeSeconds of real time,
    // then its voices stop where they are (positions kept: the clocks stand still too). Resume
    // plays them on from there, fading in.
    static constexpr float kAppFadeSeconds = 0.3f;
    void Suspend() { suspended_ = true; }
    void Resume() { suspended_ = false; }
    bool suspended() const { return suspended_; }
    float appGain() const { return appGain_; }

    void FrameBegin() override;
    void Render() override;
    void FrameEnd() override;
    void WhileSuspended(float realDeltaSeconds) override;
    SystemOrder order() const override { return SystemOrder::Audio; }

private:
    friend class AudioSource;
    friend class AudioListener;
    void Track(AudioSource* s);
    void Untrack(AudioSource* s);
    void AddListener(AudioListener* l);
    void RemoveListener(AudioListener* l);
    uint64_t NextSerial() { return ++serial_; }
    // A sound of clip starts: its playback rate (the clip's pitch variation drawn from the
    // system's own random stream, so game randomness is untouched) and its cue in a recording.
    float Started(const AudioClip& clip);

    Runtime* runtime_;
    std::unique_ptr<AudioBackend> backend_;
    std::vector<AudioSource*> sources_;  // sources with something started; each removes itself
    std::vector<AudioListener*> listeners_;
    int maxVoices_ = 64;
    float listenerVolume_ = 1.f;
    float appGain_ = 1.f;  // the background fade
    bool suspended_ = false;
    uint64_t serial_ = 0;
    std::unique_ptr<AudioRecorder> recorder_;
    std::minstd_rand pitchRandom_{0x5eed};
};

// The selection of one backend, with its one log line.
std::unique_ptr<AudioBackend> CreateAudioBackend(AudioBackendKind kind);

}  // namespace Engine
