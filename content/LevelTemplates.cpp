#include "content/LevelTemplates.hpp"
#include <charconv>
#include <set>
#include "engine/io/JsonFile.hpp"

namespace Wyrmpath::Content {
using namespace Engine;

extern const char* const kLevelTemplatesJson;

namespace {

constexpr char kOpChars[] = {'+', '-', 'x', '/'};

WallValue ParseWall(const JsonReader& r, const std::string& field, const Json& v) {
    const std::string s = v.is_string() ? v.get<std::string>() : std::string();
    WallValue out;
    int n = 0;
    const char* end = s.data() + s.size();
    bool ok = s.size() >= 2;
    if (ok) {
        const size_t op = std::string_view(kOpChars, 4).find(s[0]);
        auto [p, ec] = std::from_chars(s.data() + 1, end, n);
        ok = op != std::string_view::npos && ec == std::errc() && p == end;
        if (ok) out = {static_cast<EnumDoorNumType>(op), n};
    }
    if (!ok) r.Fail(field, "expected an operation and a number such as \"+5\", \"-3\", \"x2\" or \"/2\"");
    return out;
}

NumberRange ParseRange(const JsonReader& r, const std::string& key) {
    if (!r.Has(key)) r.Fail(key, "missing");
    const auto v = r.IntList(key);
    if (v.size() != 2 || v[0] > v[1]) r.Fail(key, "expected [lowest, highest]");
    return {v[0], v[1]};
}

}  // namespace

const GroundTemplate* LevelTemplates::Ground(const std::string& name) const {
    for (const auto& g : grounds)
        if (g.name == name) return &g;
    return nullptr;
}

const ItemTemplate* LevelTemplates::Item(const std::string& name) const {
    for (const auto& it : items)
        if (it.name == name) return &it;
    return nullptr;
}

LevelTemplates ParseLevelTemplates(const std::string& text, const std::string& file) {
    Json json;
    try {
        json = Json::parse(text);
    } catch (const Json::parse_error& e) {
        throw ConfigError(file + ": not valid JSON: " + e.what());
    }
    if (!json.is_object()) throw ConfigError(file + ": the top level must be an object");
    JsonReader r(json, file);
    LevelTemplates out;
    std::set<std::string> names;
    auto name = [&](const JsonReader& e) {
        std::string n = e.RequireString("Name");
        if (n.empty() || !names.insert(n).second)
            e.Fail("Name", n.empty() ? "must not be empty" : "'" + n + "' is named twice");
        return n;
    };
    for (const JsonReader& g : r.Items("Grounds")) {
        GroundTemplate t;
        t.name = name(g);
        t.length = g.Float("Length", 0.f);
        if (!(t.length > 0.f)) g.Fail("Length", "a ground piece must be longer than 0");
        t.about = g.String("About", "");
        out.grounds.push_back(std::move(t));
    }
    for (const JsonReader& it : r.Items("Items")) {
        ItemTemplate t;
        t.name = name(it);
        if (it.Has("Walls")) {
            const Json& walls = it.node()["Walls"];
            if (!walls.is_array() || walls.empty()) it.Fail("Walls", "expected a list of the walls' template values");
            for (size_t i = 0; i < walls.size(); ++i)
                t.walls.push_back(ParseWall(it, "Walls[" + std::to_string(i) + "]", walls[i]));
        }
        t.tower = it.Bool("Tower", false);
        if (t.tower && !t.walls.empty()) it.Fail("Tower", "an item is walls or a tower, not both");
        t.about = it.String("About", "");
        out.items.push_back(std::move(t));
    }
    const JsonReader numbers = r.Child("Numbers");
    for (const char* op : {"Add", "Sub", "Mult", "Div"})
        out.numbers[static_cast<int>(*ParseDoorNumType(op))] = ParseRange(numbers, op);
    out.tower = ParseRange(numbers, "Tower");
    return out;
}

const LevelTemplates& LevelTemplateTable() {
    static const LevelTemplates table = ParseLevelTemplates(kLevelTemplatesJson, "config/level_templates.json");
    return table;
}

std::vector<WallValue> PlacedWalls(const ItemTemplate& t, const LevelItemCfg& cfg) {
    std::vector<WallValue> walls = t.walls;
    for (size_t i = 0; i < walls.size() && i < cfg.WallNumList.size(); ++i) {
        walls[i].num = cfg.WallNumList[i];
        if (i < cfg.WallCalTypeList.size()) walls[i].op = cfg.WallCalTypeList[i];
    }
    return walls;
}

std::string WallText(const WallValue& v) { return kOpChars[static_cast<int>(v.op) & 3] + std::to_string(v.num); }

}  // namespace Wyrmpath::Content
