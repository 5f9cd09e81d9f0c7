#include "content/GameAutomation.hpp"
#include "engine/io/SettingsStore.hpp"
#include "game/data/DataManager.hpp"
#include "game/flow/GameManager.hpp"

namespace Wyrmpath::Content {
using namespace Engine;

namespace {
Json ParseOrText(const std::string& text) {
    Json j = Json::parse(text, nullptr, false);
    return !j.is_discarded() && (j.is_object() || j.is_array()) ? j : Json(text);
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
    a.RegisterAction("quit", [](const Json&) { Runtime::Current().RequestQuit(0); });

    a.RegisterSection("frame", [] { return Json(Time::frameCount()); });
    a.RegisterSection("time", [] {
        return Json{{"game", Time::time()}, {"unscaled", Time::unscaledTime()}};
    });
    a.RegisterSection("timeScale", [] { return Json(Time::timeScale()); });
    a.RegisterSection("gameState", [] { return Json(ToString(GameManager::GameState)); });
    a.RegisterSection("player", [] { return Json::parse(DataManager::PlayerData.ToJson()); });
    a.RegisterSection("statistics", [] { return Json::parse(DataManager::PlayerStatisData.ToJson()); });
    a.RegisterSection("settings", [] {
        Json out = Json::object();
        for (auto& [k, v] : SettingsStore::Get(Runtime::Current()).All()) {
            if (auto* i = std::get_if<int>(&v))
                out[k] = *i;
            else if (auto* f = std::get_if<float>(&v))
                out[k] = *f;
            else
                out[k] = ParseOrText(std::get<std::string>(v));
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
