#pragma once
// A plan manager without a plan server or coin target (coin bursts end at once), the popups
// built from their content templates, and a host whose videos wait for the test's answer.
#include <filesystem>
#include <string>
#include <vector>
#include "content/MainScene.hpp"
#include "content/RewardContent.hpp"
#include "engine/io/SettingsStore.hpp"
#include "engine/platform/NativeHost.hpp"
#include "engine/platform/NativeHostSubstitute.hpp"
#include "game/ads/PlanManager.hpp"
#include "support/GameFixture.hpp"
#include "support/LoopbackHttpServer.hpp"

namespace WyrmTest {

class PopupFixture : public GameFixture {
protected:
    PopupFixture() { Reset(); }

    // A fresh plan manager and host; with a file, the settings store lives there.
    void Reset(const std::string& storeFile = {}) {
        if (!storeFile.empty()) {
            runtime_.reset();
            runtime_ = std::make_unique<Engine::Runtime>();
            runtime_->AddSystem(std::make_unique<Engine::SettingsStore>(storeFile));
        }
        Wyrmpath::Content::RegisterRewardContent(rt());
        Wyrmpath::Content::SpawnWired("PlanManager", [&](Engine::GameObject& go) {
            pm = go.AddComponent<PlanManager>();
            pm->URL = "http://127.0.0.1:" + std::to_string(LoopbackHttpServer::UnusedPort()) + "/Byte/class/";
        });
        host = Engine::NativeHostBridge::Get(rt()).hostAs<Engine::SubstituteHost>();
        host->SetVideoPolicy(Engine::VideoPolicy::Silent);
    }

    template <class T>
    T* Popup(const char* path) {
        Engine::GameObject* go = Engine::Instantiate(Engine::Resources::LoadTemplate(path));
        T* p = go->GetComponent<T>();
        p->HidePopup();
        return p;
    }

    Engine::GameObject* Child(Engine::Component* c, const char* path) {
        Engine::Transform* t = c->transform()->Find(path);
        return t ? t->gameObject() : nullptr;
    }

    void Reward() {
        host->Respond("VideoRewardCallBack");
        Frames(1);
    }
    void Fail() {
        host->Respond("VideoRewardFail");
        Frames(1);
    }
    int Stored(const std::string& key) { return Engine::SettingsStore::Get(rt()).GetInt(key, -1); }

    static std::string TempStore(const char* tag) {
        namespace fs = std::filesystem;
        fs::path file = fs::temp_directory_path() /
                        ("wyrm-" + std::string(tag) + "-" + std::to_string(::getpid()) + ".db");
        RemoveStore(file.string());
        return file.string();
    }
    static void RemoveStore(const std::string& file) {
        namespace fs = std::filesystem;
        for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(file + suffix);
    }

    PlanManager* pm = nullptr;
    Engine::SubstituteHost* host = nullptr;
};

}  // namespace WyrmTest
