#include "engine/audio/AudioListener.hpp"
#include "engine/audio/AudioSystem.hpp"

namespace Engine {

float AudioListener::volume() { return AudioSystem::Get(Runtime::Current()).listenerVolume(); }
void AudioListener::SetVolume(float v) { AudioSystem::Get(Runtime::Current()).SetListenerVolume(v); }

void AudioListener::OnEnable() { AudioSystem::Get(runtime()).AddListener(this); }
void AudioListener::OnDisable() {
    if (auto* sys = runtime().GetSystem<AudioSystem>()) sys->RemoveListener(this);
}

}  // namespace Engine
