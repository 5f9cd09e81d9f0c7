#include "content/GameAutomation.hpp"
#include <cmath>
#include "engine/audio/AudioSource.hpp"
#include "engine/audio/AudioSystem.hpp"
#include "engine/io/SettingsStore.hpp"
#include "game/data/DataManager.hpp"
#include "game/flow/GameManager.hpp"
#include "game/flow/LevelManager.hpp"
#include "game/items/FinishArea.hpp"
#include "game/snake/PlayerController.hpp"
#include "game/snake/SkinController.hpp"
#include "game/snake/SnakeJoystick.hpp"
#include "game/ui/UIShowController.hpp"

namespace Wyrmpath::Content {
using namespace Engine;

namespace {
// Stored text that is too deep or not JSON is shown as it stands.
Json ParseOrText(const std::string& text) {
    auto j = Engine::ParseJson(text);
    return j && (j->is_object() || j->is_array()) ? std::move(*j) : Json(text);
}
}  // namespace

void RegisterGameAutomation(Automation& a) {
    a.RegisterAction("dump", [&a](const Json& step) {
        if (!step["dump"].is_string() || step["dump"].get<std::string>().empty())
            throw ScriptError("'dump' takes the path of the file to write");
        a.WriteDump(step["dump"].get<std::string>());
    });
    a.RegisterAction("state", [](const Json& step) {
        if (!step["state"].is_string()) throw ScriptError("'state' takes a state name such as \"Playing\"");
        auto s = ParseGameState(step["state"].get<std::string>());
        if (!s) throw ScriptError("unknown state '" + step["state"].get<std::string>() + "'");
        if (auto* gm = GameManager::Instance()) gm->ChangeGameProcedure(*s);
    });
    a.RegisterAction("joystick", [](const Json& step) {
        const Json& v = step["joystick"];
        if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number())
            throw ScriptError("'joystick' takes [horizontal, vertical], each from -1 to 1");
        SnakeJoystick::Shared().Set(v[0].get<float>(), v[1].get<float>());
    });
    // The device's wall clock, for day changes of the sign-in and the roulette within one run.
    auto manualClock = [](const char* step) -> ManualClock& {
        auto* clock = dynamic_cast<ManualClock*>(&Runtime::Current().clock());
        if (!clock) throw ScriptError(std::string("'") + step + "' needs the run's manual clock");
        return *clock;
    };
    // The time of a "clock" step, in the run's zone; the step is refused when the script loads.
    auto clockTime = [](const Json& step) {
        const Json& v = step["clock"];
        std::string why = "not a text";
        auto time = v.is_string() ? ParseIsoTime(v.get<std::string>(), &why) : std::nullopt;
        if (!time)
            throw ScriptError("'clock' takes a time such as \"2026-12-24T09:00:00\" (or with an offset, Z or +08:00): " +
                              why);
        auto utc = IsoTimeToUtc(*time, Runtime::Current().timeZone());
        if (!utc)
            throw ScriptError("'clock' " + v.get<std::string>() + " is outside the clock's range, " + kClockRangeText);
        return *utc;
    };
    a.RegisterAction(
        "clock", [manualClock, clockTime](const Json& step) { manualClock("clock").Set(clockTime(step) * 1000000000LL); },
        {}, [clockTime](const Json& step) { clockTime(step); });
    // A step of up to a thousand years either way; the clock must stay in its range.
    constexpr double kMaxAdvance = 1000.0 * 366 * 86400;
    auto checkAdvance = [kMaxAdvance](const Json& step) {
        const Json& v = step["advance"];
        if (!v.is_number() || !std::isfinite(v.get<double>()) || std::fabs(v.get<double>()) > kMaxAdvance)
            throw ScriptError("'advance' takes a number of seconds, at most a thousand years either way");
    };
    a.RegisterAction(
        "advance",
        [manualClock, checkAdvance](const Json& step) {
            checkAdvance(step);
            if (!manualClock("advance").AdvanceSeconds(step["advance"].get<double>()))
                throw ScriptError(std::string("'advance' would move the clock outside its range, ") + kClockRangeText);
        },
        {}, checkAdvance);
    a.RegisterAction("quit", [](const Json&) { Runtime::Current().RequestQuit(0); });

    a.RegisterSection("frame", [] { return Json(Time::frameCount()); });
    a.RegisterSection("time", [] { return Json{{"game", Time::time()}, {"unscaled", Time::unscaledTime()}}; });
    a.RegisterSection("timeScale", [] { return Json(Time::timeScale()); });
    // The music where it stands, and whether the app is in the background.
    a.RegisterSection("music", [] {
        Json out = Json::object();
        Runtime& rt = Runtime::Current();
        out["suspended"] = rt.suspended();
        if (auto* sys = rt.GetSystem<AudioSystem>()) out["appGain"] = sys->appGain();
        GameObject* bg = GameObject::Find("BackgroundSource");
        auto* source = bg ? bg->GetComponent<AudioSource>() : nullptr;
        if (!source) return out;
        out["clip"] = source->clip ? Json(source->clip->name()) : Json(nullptr);
        out["time"] = source->time();
        out["playing"] = source->isPlaying();
        out["paused"] = source->isPaused();
        out["volume"] = source->volume;
        return out;
    });
    a.RegisterSection("gameState", [] { return Json(ToString(GameManager::GameState)); });
    a.RegisterSection("snake", [] {
        LevelManager* lm = LevelManager::Instance();
        PlayerController* pc = lm ? lm->PlayerController.get() : nullptr;
        if (!pc) return Json(nullptr);
        Vector3 p = pc->transform()->position();
        const SkinController* skin = pc->GetComponent<SkinController>();
        return Json{{"length", pc->GetLength()},
                    {"skin", skin ? skin->skinId() : -1},
                    {"segments", pc->segmentCount()},
                    {"surplus", pc->surplus()},
                    {"head", Json::array({p.x, p.y, p.z})}};
    });
    a.RegisterSection("level", [] {
        LevelManager* lm = LevelManager::Instance();
        if (!lm) return Json(nullptr);
        auto* dm = DataManager::Instance();
        Json out;
        out["index"] = lm->chosenIndex();
        out["root"] = lm->LevelController ? Json(lm->LevelController->gameObject()->name()) : Json(nullptr);
        out["configured"] = dm && dm->GameDataCfg ? static_cast<int>(dm->GameDataCfg->LevelCfgDatas.size()) : 0;
        out["finishType"] = lm->FinishArea ? Json(lm->FinishArea->FinishType == FinishType::Down ? "Down" : "Tower")
                                           : Json(nullptr);
        if (lm->FinishArea) {
            Vector3 f = lm->FinishArea->transform()->position();
            out["finish"] = Json::array({f.x, f.y, f.z});
        }
        out["progress"] = lm->GetCurLevelProgress();
        return out;
    });
    // The skin showcases: how many controllers the scene holds and the skin each model wears.
    a.RegisterSection("showcases", [] {
        auto all = Runtime::Current().scene().FindObjectsOfType<UIShowController>(true);
        UIShowController* show = UIShowController::Instance();
        auto worn = [](const Ref<SkinController>& s) { return s ? Json(s->skinId()) : Json(nullptr); };
        return Json{{"controllers", all.size()},
                    {"shop", show ? worn(show->SkinShopShow) : Json(nullptr)},
                    {"ads", show ? worn(show->AdsShow) : Json(nullptr)},
                    {"adsPicture", show && show->AdsRawImg ? Json(show->AdsRawImg->name()) : Json(nullptr)}};
    });
    a.RegisterSection("player", [] { return Json::parse(DataManager::PlayerData->ToJson()); });
    a.RegisterSection("statistics", [] { return Json::parse(DataManager::PlayerStatisData->ToJson()); });
    a.RegisterSection("settings", [] {
        Json out = Json::object();
        // The store's keys are distinct and in order: appended as they come, without the ordered
        // object's search for the key at every insert, which is quadratic over a big store.
        const auto& all = SettingsStore::Get(Runtime::Current()).All();
        auto& fields = static_cast<Json::object_t::Container&>(out.get_ref<Json::object_t&>());
        fields.reserve(all.size());
        for (auto& [k, v] : all) {
            if (auto* i = std::get_if<int>(&v))
                fields.emplace_back(k, Json(*i));
            else if (auto* f = std::get_if<float>(&v))
                fields.emplace_back(k, Json(*f));
            else
                fields.emplace_back(k, ParseOrText(std::get<std::string>(v)));
        }
        return out;
    });
    a.RegisterSection("log", [] {
        Json out = Json::array();
        auto lines = Log::Recent();
        size_t from = lines.size() > 50 ? lines.size() - 50 : 0;
        for (size_t i = from; i < lines.size(); ++i)
            out.push_back(Json{{"level", Log::LevelName(lines[i].level)}, {"text", lines[i].text}});
        return out;
    });
}

}  // namespace Wyrmpath::Content
