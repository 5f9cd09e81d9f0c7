#pragma once
// A game fixture with the authored canvas: the UI manager and every panel, a data manager and a
// game manager (its debug switch chosen by the test), and optionally the audio manager.
#include <string>
#include "content/MainScene.hpp"
#include "content/PanelContent.hpp"
#include "content/ShopUiContent.hpp"
#include "engine/audio/Audio.hpp"
#include "engine/ui/Ui.hpp"
#include "game/audio/AudioManager.hpp"
#include "game/ui/UIManager.hpp"
#include "support/GameFixture.hpp"
#include "toolkit/audio/TarnAudioModule.hpp"

namespace WyrmTest {

class PanelFixture : public GameFixture {
protected:
    Wyrmpath::UIManager* ui = nullptr;
    Wyrmpath::GameManager* gm = nullptr;
    TarnTools::TarnAudioModule* audio = nullptr;

    void Build(bool isDebug = false, bool withAudio = false) {
        Engine::UiSystem::Get(rt()).SetScreenSize(540, 960);
        Engine::UiAutomation::Register(rt());
        Wyrmpath::Content::RegisterContent(rt());
        MakeDataManager();
        if (withAudio) {
            Engine::AudioClip::RegisterFolder(rt().resources(), std::string(WYRM_SOURCE_DIR "/assets/sounds"), "Sounds/");
            Wyrmpath::Content::SpawnWired("AudioManager", [&](Engine::GameObject& go) {
                audio = go.AddComponent<TarnTools::TarnAudioModule>();
                auto* am = go.AddComponent<Wyrmpath::AudioManager>();
                am->AudioModule = audio;
                am->Button = rt().resources().Load<Engine::AudioClip>("Sounds/Button");
            });
        }
        Wyrmpath::Content::SpawnWired("GameManager", [&](Engine::GameObject& go) {
            gm = go.AddComponent<Wyrmpath::GameManager>();
            gm->IsDebug = isDebug;
        });
        Wyrmpath::Content::BuildUi();
        ui = Wyrmpath::UIManager::Instance();
        ui->ShowLoadingPanel(false);  // no level loads here
    }
    ~PanelFixture() override { Engine::Time::SetTimeScale(1.f); }

    Engine::GameObject* Find(const std::string& path) { return Engine::UiPath::Find(rt(), path); }
    template <class T>
    T* At(const std::string& path) {
        Engine::GameObject* g = Find(path);
        return g ? g->GetComponent<T>() : nullptr;
    }
    // A tap through the event system, as a finger gives it.
    void Tap(const std::string& path) {
        Engine::UiSystem::Get(rt()).Layout();
        Engine::GameObject* g = Find(path);
        ASSERT_NE(g, nullptr) << path;
        TapObject(g);
    }
    void TapObject(Engine::GameObject* g) {
        Engine::UiSystem::Get(rt()).Layout();
        Engine::Vector3 c = dynamic_cast<Engine::RectTransform*>(g->transform())->WorldCenter();
        Engine::EventSystem::Get(rt()).Click({c.x, c.y});
        Frames(1);
    }
};

}  // namespace WyrmTest
