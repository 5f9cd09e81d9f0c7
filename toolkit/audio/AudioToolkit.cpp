#include "toolkit/audio/AudioToolkit.hpp"

namespace TarnTools {
namespace {

Engine::GameObject* NewObject(const std::string& name, Engine::Transform* parent) {
    auto* go = Engine::GameObject::Create(name, parent);
    auto* t = go->transform();
    t->SetLocalPosition(Engine::Vec3::zero);
    t->SetLocalRotation(Engine::Quat::identity);
    t->SetLocalScale(Engine::Vec3::one);
    return go;
}

Engine::AudioSource* Setup(Engine::AudioSource* s, int priority, float volume, float speed, float spatialBlend,
                           bool mute) {
    s->playOnAwake = false;
    s->priority = priority;
    s->volume = volume;
    s->pitch = speed;
    s->spatialBlend = spatialBlend;
    s->mute = mute;
    return s;
}

Engine::AudioSource* Plain(Engine::AudioSource* s) {
    s->playOnAwake = false;
    s->pitch = 1.f;
    s->spatialBlend = 0.f;
    return s;
}

}  // namespace

Engine::AudioSource* AudioToolkit::CreateAudioSource(const std::string& name, int priority, float volume, float speed,
                                                     float spatialBlend, bool mute, Engine::Transform* parent) {
    return Setup(NewObject(name, parent)->AddComponent<Engine::AudioSource>(), priority, volume, speed, spatialBlend,
                 mute);
}

Engine::AudioSource* AudioToolkit::CreateAudioSource(const std::string& name, Engine::Transform* parent) {
    return Plain(NewObject(name, parent)->AddComponent<Engine::AudioSource>());
}

Engine::AudioSource* AudioToolkit::AttachAudioSource(Engine::GameObject* target, int priority, float volume, float speed,
                                                     float spatialBlend, bool mute) {
    if (!target) return nullptr;
    return Setup(target->AddComponent<Engine::AudioSource>(), priority, volume, speed, spatialBlend, mute);
}

Engine::AudioSource* AudioToolkit::AttachAudioSource(Engine::GameObject* target) {
    if (!target) return nullptr;
    return Plain(target->AddComponent<Engine::AudioSource>());
}

}  // namespace TarnTools
