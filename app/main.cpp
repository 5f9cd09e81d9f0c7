#include <algorithm>
#include <chrono>
#include <tuple>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <thread>
#include "app/AppOptions.hpp"
#include "app/GameEntry.hpp"
#include "content/AutoPlayer.hpp"
#include "content/FrameTrace.hpp"
#include "content/WindowInput.hpp"
#include "content/GameAutomation.hpp"
#include "content/LevelContent.hpp"
#include "content/LevelFile.hpp"
#include "content/LevelRules.hpp"
#include "content/MainScene.hpp"
#include "engine/audio/AudioSystem.hpp"
#include "engine/core/AssetFiles.hpp"
#include "engine/core/Automation.hpp"
#include "engine/io/JsonFile.hpp"
#include "engine/io/SettingsStore.hpp"
#include "engine/io/WebRequest.hpp"
#include "engine/platform/Device.hpp"
#include "engine/platform/HostAutomation.hpp"
#include "engine/platform/NativeHost.hpp"
#include "engine/platform/NativeHostSubstitute.hpp"
#include "engine/platform/Reachability.hpp"
#include "engine/platform/SdlApi.hpp"
#include "content/HostStandInContent.hpp"
#include "game/ads/PlanSettings.hpp"
#include "game/data/DataManager.hpp"
#include "engine/platform/Input.hpp"
#include "engine/platform/Window.hpp"
#include "engine/render/Font.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/render/Texture.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/UiSystem.hpp"
#include "engine/ui/UiAutomation.hpp"
#include "content/RewardContent.hpp"
#include "game/ads/PlanManager.hpp"
#include "game/flow/GameManager.hpp"

using namespace Engine;
namespace fs = std::filesystem;

namespace {

struct Failure {
    int code;
    std::string reason;
};

// The data as a folder, or as a zip archive that holds it at its top or under assets/ (as an
// application package does); both read through the same file access.
std::string ResolveAssets(const WyrmApp::AppOptions& o, const char* argv0) {
    if (!o.assetsDir.empty()) {
        std::string given = o.assetsDir;
        while (given.size() > 1 && given.back() == '/') given.pop_back();
        for (const std::string& root : {given, given + "/assets"})
            if (AssetFiles::IsFile(root + "/config/game.json")) return root;
        throw Failure{1,
                      "--assets: no config/game.json in '" + o.assetsDir + "' (a folder or a zip archive of the assets)"};
    }
    std::vector<fs::path> candidates;
    std::error_code ec;
    fs::path exe = fs::canonical(fs::path(argv0), ec);
    if (!ec) {
        candidates.push_back(exe.parent_path() / "assets");
        candidates.push_back(exe.parent_path().parent_path().parent_path() / "assets");
    }
    candidates.push_back(WYRM_DEFAULT_ASSETS_DIR);
    candidates.push_back("assets");
    for (auto& c : candidates)
        if (fs::exists(c / "config" / "game.json")) return c.string();
    throw Failure{1, "cannot find the assets folder (config/game.json); name it with --assets"};
}

// The player's data folder: --data-dir, else the platform's place for it (SDL's preference path).
// A headless desktop run keeps SDL unopened and takes the store's default, the same folder SDL
// gives on Linux ($XDG_DATA_HOME/wyrmpath), where saves have always been.
fs::path DataFolder(const WyrmApp::AppOptions& o) {
    if (!o.dataDir.empty()) return o.dataDir;
    const fs::path fallback = fs::path(SettingsStore::DefaultPath()).parent_path();
#ifndef __ANDROID__
    if (o.headless) return fallback;
#endif
    std::string pref = SdlPrefPath("wyrmpath");
    return pref.empty() ? fallback : fs::path(pref);
}

// One run of the game, in named steps; Run calls them in order.
class AppRun {
public:
    AppRun(const WyrmApp::AppOptions& options, const char* argv0)
        : o(options), argv0_(argv0), started_(std::chrono::steady_clock::now()) {}

    int Run() {
        SetUpTime();
        SetUpServices();
        LoadData();
        ReadRunOptions();
        OpenBackends();
        WireLifecycle();
        StartGame();
        const bool reached = Loop();
        return Finish(reached);
    }

private:
    // Seed, time zone and clock.
    void SetUpTime() {
        rt.random().Seed(o.seed ? *o.seed : (o.headless ? 1u : static_cast<uint64_t>(std::time(nullptr))));
        TimeZone tz = TimeZone::System();
        if (o.tz) {
            auto parsed = TimeZone::Parse(*o.tz);
            if (!parsed) throw Failure{2, "--tz: unknown time zone '" + *o.tz + "'"};
            tz = *parsed;
        }
        rt.SetTimeZone(tz);
        if (o.nowUtcSeconds) {
            rt.SetClock(std::make_unique<ManualClock>(*o.nowUtcSeconds * 1000000000LL), true);
        } else if (o.headless) {
            // A headless run's clock advances with its frames, so a run is repeatable from its start.
            rt.SetClock(std::make_unique<ManualClock>(SystemClock().NowUtcNanos()), true);
        }
    }

    // Audio recording, language, the settings store, automation and the host.
    void SetUpServices() {
        if (o.audioOut && !AudioSystem::Get(rt).RecordTo(*o.audioOut))
            throw Failure{1, "--audio-out: cannot record to '" + *o.audioOut + "'"};
        if (o.lang) Device::Get(rt).SetLanguageOverride(Device::ParseLanguage(*o.lang));

        dataFolder = DataFolder(o);
        const std::string storePath = (dataFolder / "settings.db").string();
        try {
            rt.AddSystem(std::make_unique<SettingsStore>(storePath));
        } catch (const std::exception& e) {
            throw Failure{1, e.what()};
        }

        automation = rt.AddSystem(std::make_unique<Automation>());
        Wyrmpath::Content::RegisterGameAutomation(*automation);
        Wyrmpath::Content::RegisterRewardAutomation(*automation);
        RegisterHostAutomation(rt, *automation);
        // In the window the player answers videos on the stand-in; headless runs keep the host's default.
        standIn = !o.headless;
        if (auto* host = NativeHostBridge::Get(rt).hostAs<SubstituteHost>()) {
            if (o.hostPolicy)
                host->SetVideoPolicy(*ParseVideoPolicy(*o.hostPolicy));
            else if (!o.headless)
                host->SetVideoPolicy(VideoPolicy::Ask);
            standIn = standIn || host->videoPolicy() == VideoPolicy::Ask;
        }
        if (o.offline) Reachability::Get(rt).Force(NetworkReachability::NotReachable);
        // A headless run repeats from its start: its frames wait for web answers in flight.
        if (o.headless) WebRequestSystem::Get(rt).SetWaitForAnswers(true);
        UiAutomation::Register(rt);
        automation->RegisterAction("screenshot", [this](const Json& step) {
            if (!step["screenshot"].is_string() || step["screenshot"].get<std::string>().empty())
                throw ScriptError("'screenshot' takes the path of the PNG file to write");
            Wyrmpath::Content::WindowInput::SaveScreenshot(rt, step["screenshot"].get<std::string>());
        });
        RegisterLifecycleSteps();
    }

    // Configuration records, the plan, the content and its level check.
    void LoadData() {
        std::string assets = ResolveAssets(o, argv0_);
        try {
            configs = Wyrmpath::LoadGameConfigs(assets);
            popupTables = configs.popups ? *configs.popups : LoadPopupTables(assets + "/config/popups.json");
        } catch (const ConfigError& e) {
            throw Failure{1, e.what()};
        }
        try {
            const std::string planFile = assets + "/config/plan.json";
            if (AssetFiles::IsFile(planFile)) plan = Wyrmpath::LoadPlanSettings(planFile);
            if (o.planHost) plan.server = Wyrmpath::NormalisePlanServer(*o.planHost);
            if (o.planId) {
                Wyrmpath::CheckPlanId(*o.planId);
                plan.planId = *o.planId;
            }
        } catch (const ConfigError& e) {
            throw Failure{1, e.what()};
        } catch (const std::invalid_argument& e) {
            throw Failure{2, std::string(o.planHost || o.planId ? "--plan-host/--plan-id: " : "") + e.what()};
        }
        // The game's own fonts, from the same place as the rest of its data.
        Font::SetShippedFolder(assets + "/fonts");
        Wyrmpath::Content::RegisterContent(rt, assets);
        Wyrmpath::Content::RegisterRewardContent(rt);
        try {
            if (o.levelFile)
                configs.game = Wyrmpath::Content::PlayingOnly(*configs.game,
                                                              Wyrmpath::Content::LoadLevelFile(*o.levelFile,
                                                                                               rt.resources()));
            Wyrmpath::Content::CheckLevels(*configs.game, rt.resources());
        } catch (const ConfigError& e) {
            throw Failure{1, e.what()};
        }
    }

    // The script and the stop state, checked before anything opens.
    void ReadRunOptions() {
        if (o.script) {
            try {
                automation->LoadScriptFile(*o.script);
            } catch (const ScriptError& e) {
                throw Failure{2, e.what()};
            }
        }
        if (o.until) {
            for (size_t from = 0; from <= o.until->size();) {
                size_t comma = std::min(o.until->find(',', from), o.until->size());
                const std::string name = o.until->substr(from, comma - from);
                auto state = Wyrmpath::ParseGameState(name);
                if (!state) throw Failure{2, "--until: unknown state '" + name + "'"};
                until.push_back(*state);
                from = comma + 1;
            }
        }
        if (o.strategy) {
            strategy = Wyrmpath::Content::AutoPlayer::ParseStrategy(*o.strategy);
            if (!strategy)
                throw Failure{2, "--strategy takes bot, straight, left, right or weave:SEED, got '" + *o.strategy + "'"};
        }
    }

    // Window, input, renderer and UI. The window draws with the GL renderer; a headless run keeps
    // the null one, so screenshots are blank frames of the screen's size and every run of the same
    // input is the same.
    void OpenBackends() {
        if (!o.headless) {
            WindowOptions wo;
            wo.width = o.width;
            wo.height = o.height;
            window = Window::Create(wo);
            if (!window) throw Failure{1, "cannot open a window (use --headless where there is no display)"};
            rt.AddSystem(std::make_unique<InputSystem>(window.get(), window->drawableWidth(), window->drawableHeight()));
            glOptions.programCacheDir = (dataFolder / "programs").string();
            auto render = RenderSystem::CreateGl(*window, glOptions);
            if (!render) throw Failure{1, "cannot draw with OpenGL 3.3 in this window"};
            rt.AddSystem(std::move(render));
        } else {
            rt.AddSystem(std::make_unique<InputSystem>(nullptr, o.width, o.height));
            // Nothing is drawn and screenshots are blank frames: no draw list is built either.
            rt.AddSystem(RenderSystem::CreateNull(o.width, o.height))->SetSkipDrawList(true);
        }
        auto* render = rt.GetSystem<RenderSystem>();
        UiSystem& ui = UiSystem::Get(rt);
        ui.SetScreenSize(render->width(), render->height());
        ApplySafeArea();
        // A headless frame draws nothing, so it builds no UI geometry either.
        if (window)
            for (auto& overlay : ui.OverlaySources()) render->AddOverlay(overlay);
        auto* windowInput = rt.AddSystem(std::make_unique<Wyrmpath::Content::WindowInput>(rt));
        if (window) ui.events().SetPointerSource(windowInput);
    }

    // A phone's lifecycle as SDL reports it, and as script steps: {"app": "background"} and
    // "foreground", "lowmemory", "contextlost"; {"key": "Back"}.
    void WireLifecycle() {
        rt.GetSystem<InputSystem>()->onAppEvent = [this](AppPhase phase) { OnAppEvent(phase); };
    }

    // The steps go through the input queue, the road SDL's events take.
    void RegisterLifecycleSteps() {
        automation->RegisterAction("app", [this](const Json& step) {
            auto* input = rt.GetSystem<InputSystem>();
            static const std::pair<const char*, AppPhase> kPhases[] = {{"background", AppPhase::Background},
                                                                       {"foreground", AppPhase::Foreground},
                                                                       {"lowmemory", AppPhase::LowMemory},
                                                                       {"contextlost", AppPhase::ContextLost}};
            const std::string name = step["app"].is_string() ? step["app"].get<std::string>() : "";
            for (auto& [n, phase] : kPhases)
                if (name == n) return input->Queue(AppEvent{phase});
            throw ScriptError("'app' takes background, foreground, lowmemory or contextlost");
        });
        automation->RegisterAction("key", [this](const Json& step) {
            auto* input = rt.GetSystem<InputSystem>();
            static const std::pair<const char*, KeyCode> kKeys[] = {{"Back", KeyCode::Back}, {"Escape", KeyCode::Escape}};
            const std::string name = step["key"].is_string() ? step["key"].get<std::string>() : "";
            for (auto& [n, key] : kKeys)
                if (name == n) {
                    // Pressed and released within one frame, as a tap on the button.
                    input->Queue(KeyEvent{int32_t(key), true});
                    return input->Queue(KeyEvent{int32_t(key), false});
                }
            throw ScriptError("'key' takes Back or Escape");
        });
    }

    // The insets the game keeps clear: --safe-area, else what the host reports (a phone's notch).
    void ApplySafeArea() {
        auto inset = o.safeArea ? o.safeArea : NativeHostBridge::Get(rt).host().SafeArea();
        if (inset) UiSystem::Get(rt).SetSafeArea(inset->first, inset->second);
    }

    void OnAppEvent(AppPhase phase) {
        switch (phase) {
            case AppPhase::Background:
                if (rt.suspended()) return;
                Log::Message("App: to the background; the game stands still");
                // A phone may end the app from here on without a word: what is saved is synced.
                if (auto* store = rt.GetSystem<SettingsStore>()) store->Commit();
                AudioSystem::Get(rt).Suspend();
                rt.SetSuspended(true);
                break;
            case AppPhase::Foreground:
                if (!rt.suspended()) return;
                Log::Message("App: back in the foreground");
                rt.SetSuspended(false);
                AudioSystem::Get(rt).Resume();
                ApplySafeArea();
                resumed = true;
                // A phone may have taken the GL context meanwhile.
                if (window && !window->MakeCurrent()) OnAppEvent(AppPhase::ContextLost);
                break;
            case AppPhase::LowMemory: {
                const size_t art = Texture::UnpaintAll();
                Font::Default()->DropAtlas();
                if (auto* render = rt.GetSystem<RenderSystem>()) render->ReleaseCaches();
                Log::Message("App: memory is short; dropped " + std::to_string(art / 1024) +
                             " KiB of painted art, the glyph atlas and the linked programs");
                break;
            }
            case AppPhase::ContextLost: {
                if (!window) return;  // nothing drawn, nothing to lose
                Log::Warning("App: the GL context was lost; drawing everything again in a new one");
                if (!window->RecreateContext()) throw Failure{1, "the GL context was lost and no new one can be made"};
                rt.GetSystem<RenderSystem>()->ReplaceBackend([this] { return CreateGlWindowBackend(*window, glOptions); });
                break;
            }
        }
    }

    // The main scene, the host's stand-in, the starting level, the bot, the popups and the trace.
    void StartGame() {
        Wyrmpath::Content::BuildMainScene(configs, plan, o.debug);
        if (standIn) Wyrmpath::Content::InstallHostStandIn(rt);
        if (o.levelFile && window) Wyrmpath::Content::WatchLevelFile(*o.levelFile);
        // The player record is loaded by now; the first level load reads the level in the next frame.
        if (o.level)
            if (auto* dm = Wyrmpath::DataManager::Instance()) dm->UpdateLevel(*o.level - 1);
        if (o.autoplay) {
            GameObject* bot = Wyrmpath::Content::SpawnWired("AutoPlayer", [&](GameObject& go) {
                auto* player = go.AddComponent<Wyrmpath::Content::AutoPlayer>();
                if (strategy) std::tie(player->strategy, player->weaveSeed) = *strategy;
            });
            automation->RegisterSection("autoplay", [ref = Ref<Wyrmpath::Content::AutoPlayer>(
                                                         bot->GetComponent<Wyrmpath::Content::AutoPlayer>())] {
                const Wyrmpath::Content::AutoPlayer* p = ref.get();
                if (!p) return Json(nullptr);
                Json out = Json::object();
                out["strategy"] = p->strategyName();
                out["closestHazard"] = p->closestHazard() ? Json(*p->closestHazard()) : Json(nullptr);
                out["lowestMargin"] = p->lowestMargin() ? Json(*p->lowestMargin()) : Json(nullptr);
                return out;
            });
        }
        if (PlanManager* pm = PlanManager::Instance()) Wyrmpath::Content::PlaceRewardPopups(*pm, popupTables);
        if (o.trace) {
            try {
                rt.AddSystem(std::make_unique<Wyrmpath::Content::FrameTrace>(*o.trace));
            } catch (const std::runtime_error& e) {
                throw Failure{1, e.what()};
            }
        }
    }

    // Frames until a quit, a limit or the stop state; true when the stop state was reached.
    bool Loop() {
        auto lastFrame = std::chrono::steady_clock::now();
        // Steps taken, the app's time in the background included (where frames stand still).
        for (int64_t steps = 0; !rt.quitRequested() && !automation->failure(); ++steps) {
            if (o.frames && steps >= *o.frames) break;
            if (o.seconds && rt.time().realTime + 1e-9 >= *o.seconds) break;
            if (window && rt.suspended() && !o.frameTimeGiven) {
                // Nothing is drawn in the background: wait for events at a gentle pace.
                std::this_thread::sleep_for(std::chrono::milliseconds(30));
            }
            if (window && resumed) {
                lastFrame = std::chrono::steady_clock::now();
                resumed = false;
            }
            if (window && !o.frameTimeGiven) {
                // Real frame time in the window (the renderer presents at the target frame rate).
                auto now = std::chrono::steady_clock::now();
                float dt = std::chrono::duration<float>(now - lastFrame).count();
                lastFrame = now;
                rt.Step(dt);
            } else {
                rt.Step(o.frameTime);
            }
            // A phone's insets come with its window's size (the host learns them as it lays out).
            if (window && rt.GetSystem<InputSystem>()->state().resized()) ApplySafeArea();
            if (window && rt.time().frameCount == 1) {
                // Shown at its present, which a loading cover brings before the scene under it draws.
                const auto shown = window->firstPresented().value_or(std::chrono::steady_clock::now());
                char line[64];
                std::snprintf(line, sizeof line, "Start-up: first frame shown after %.3f s",
                              std::chrono::duration<double>(shown - started_).count());
                Log::Message(line);
            }
            if (std::find(until.begin(), until.end(), Wyrmpath::GameManager::GameState) != until.end()) return true;
        }
        return false;
    }

    // The recording, the dump and the exit code.
    int Finish(bool reached) {
        const bool recorded = !o.audioOut || AudioSystem::Get(rt).StopRecording();
        if (o.dump) {
            try {
                automation->WriteDump(*o.dump);
            } catch (const std::exception& e) {
                throw Failure{1, e.what()};
            }
        }
        if (!recorded) throw Failure{1, "--audio-out: the recording '" + *o.audioOut + "' could not be written in full"};
        if (const auto& failed = automation->failure())
            throw Failure{Automation::kStepFailedExitCode, failed->Describe()};
        if (!until.empty() && !reached) throw Failure{3, std::string("stopped before the game state became ") + *o.until};
        return rt.quitCode();
    }

    const WyrmApp::AppOptions& o;
    const char* argv0_;
    std::chrono::steady_clock::time_point started_;
    // Outlives the runtime, whose renderer still needs the window's GL context when it ends.
    std::unique_ptr<Window> window;
    Runtime rt;
    Automation* automation = nullptr;
    bool standIn = false;
    GlRendererOptions glOptions;  // kept for a renderer made again after a lost context
    bool resumed = false;         // back from the background: the next real frame time starts afresh
    fs::path dataFolder;          // the settings store's, and the shader programs' kept between runs
    Wyrmpath::GameConfigs configs;
    PopupTables popupTables;
    Wyrmpath::PlanSettings plan;
    std::vector<Wyrmpath::EnumGameState> until;
    std::optional<std::pair<Wyrmpath::Content::AutoPlayer::Strategy, uint32_t>> strategy;
};

}  // namespace

// The game's entry, called by SDL's activity on a phone (from libmain.so) and by the desktop
// launcher. It may be called again in the same process after a run ends: everything a run needs
// lives in its AppRun.
extern "C" WYRM_EXPORT int SDL_main(int argc, char* argv[]) {
    WyrmApp::AppOptions opts;
    try {
        opts = WyrmApp::ParseOptions(argc, argv);
    } catch (const std::invalid_argument& e) {
        std::fprintf(stderr, "wyrmpath: %s\n", e.what());
        return 2;
    }
    if (opts.help) {
        std::fputs(WyrmApp::HelpText().c_str(), stdout);
        return 0;
    }
    try {
        // Sound comes out of a device only in the window; headless runs stay silent and repeatable.
        // Chosen before the run's runtime exists.
        AudioSystem::SetDefaultBackend(opts.headless ? AudioBackendKind::Null : AudioBackendKind::Device);
        const int code = AppRun(opts, argv[0]).Run();
        AssetFiles::CloseArchives();
        return code;
    } catch (const Failure& f) {
        AssetFiles::CloseArchives();
        std::fprintf(stderr, "wyrmpath: %s\n", f.reason.c_str());
        return f.code;
    } catch (const std::exception& e) {
        AssetFiles::CloseArchives();
        std::fprintf(stderr, "wyrmpath: %s\n", e.what());
        return 1;
    }
}
