#pragma once
// The snake fixture plus what the items reach for: the sound table, the effect pools, the level
// manager holding the snake, and the item templates.
#include <string>
#include <vector>
#include "content/EffectContent.hpp"
#include "content/ItemContent.hpp"
#include "content/LevelContent.hpp"
#include "engine/audio/Audio.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/SphereCollider.hpp"
#include "game/ads/AdsManager.hpp"
#include "game/audio/AudioManager.hpp"
#include "game/flow/LevelManager.hpp"
#include "game/flow/ResManager.hpp"
#include "game/snake/SnakeFixture.hpp"
#include "toolkit/pool/GOPoolManager.hpp"

namespace WyrmTest {

class ItemFixture : public SnakeFixture {
protected:
    Wyrmpath::AudioManager* am = nullptr;
    Wyrmpath::LevelManager* lm = nullptr;

    void MakeWorld(int segments = 12) {
        using namespace Engine;
        AudioClip::RegisterFolder(rt().resources(), std::string(WYRM_SOURCE_DIR "/assets/sounds"), "Sounds/");
        Wyrmpath::Content::SpawnWired("Audio", [&](GameObject& go) {
            auto* module = go.AddComponent<TarnTools::TarnAudioModule>();
            am = go.AddComponent<Wyrmpath::AudioManager>();
            am->AudioModule = module;
            auto clip = [&](const char* n) { return rt().resources().Load<AudioClip>(std::string("Sounds/") + n); };
            am->Dao = clip("Dao");
            am->Chui = clip("Chui");
            am->Door = clip("Door");
            am->OnOff = clip("OnOff");
            am->Tower = clip("Tower");
        });
        MakeSnake(segments);
        Wyrmpath::Content::RegisterEffectContent(rt());
        Wyrmpath::Content::RegisterLevelContent(rt());
        Wyrmpath::Content::RegisterItemContent(rt());
        Wyrmpath::Content::SpawnWired("AdsManager", [](GameObject& go) { go.AddComponent<Wyrmpath::AdsManager>(); });
        Wyrmpath::Content::SpawnWired("GOPoolManager",
                                      [](GameObject& go) { go.AddComponent<TarnTools::GOPoolManager>(); });
        Wyrmpath::Content::SpawnWired("ResManager", [](GameObject& go) {
            auto* rm = go.AddComponent<Wyrmpath::ResManager>();
            rm->FogEfPfb = Resources::LoadTemplate(Wyrmpath::Content::kFogEffectPath);
            rm->LevelUpEfPfb = Resources::LoadTemplate(Wyrmpath::Content::kLevelUpEffectPath);
            rm->LevelDownEfPfb = Resources::LoadTemplate(Wyrmpath::Content::kLevelDownEffectPath);
        });
        Wyrmpath::ResManager::Instance()->InitGOPool();
        Wyrmpath::Content::SpawnWired("LevelManager", [&](GameObject& go) {
            lm = go.AddComponent<Wyrmpath::LevelManager>();
            lm->PlayerController = pc;
        });
    }

    // A game manager that does not start a level load of its own.
    void QuietGameManager(Wyrmpath::EnumGameState state) {
        Wyrmpath::GameManager::Instance()->SetEnabled(false);
        Wyrmpath::GameManager::GameState = state;
    }
    Engine::GameObject* Item(const std::string& name, const Engine::Vector3& pos = Engine::Vec3::zero) {
        Engine::GameObject* go =
            Engine::Instantiate(Engine::Resources::LoadTemplate(std::string(Wyrmpath::LevelManager::kItemPath) + name));
        go->transform()->SetPosition(pos);
        return go;
    }
    Engine::Collider& HeadCollider() const { return *pc->GetComponent<Engine::Collider>(); }

    // Clips that started playing on the effect channel since the last call.
    std::vector<std::string> Played() {
        std::vector<std::string> out;
        for (auto& c : am->AudioModule->gameObject()->children())
            if (c->name() == "MultipleAudio")
                if (auto* s = c->GetComponent<Engine::AudioSource>(); s && s->isPlaying() && s->clip)
                    out.push_back(s->clip->name());
        for (auto& c : am->AudioModule->gameObject()->children())
            if (auto* s = c->GetComponent<Engine::AudioSource>()) s->Stop();
        return out;
    }
    int Vibrations() const {
        int n = 0;
        for (auto& l : log_.lines()) n += l.text == "调用震动";
        return n;
    }
};

}  // namespace WyrmTest
