#include "engine/ui/UiPath.hpp"
#include <algorithm>
#include <vector>
#include "engine/core/GameObject.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/UiSystem.hpp"

namespace Engine {

namespace {
std::vector<std::string_view> Split(std::string_view path) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        if (slash == std::string_view::npos) slash = path.size();
        if (slash > start) parts.push_back(path.substr(start, slash - start));
        start = slash + 1;
    }
    return parts;
}

// Whether the object's names, read upwards, end with the given parts.
bool Matches(const GameObject* g, const std::vector<std::string_view>& parts) {
    const GameObject* o = g;
    for (size_t i = parts.size(); i-- > 0;) {
        if (!o || o->name() != parts[i]) return false;
        o = o->parentObject();
    }
    return true;
}

GameObject* Search(GameObject* g, const std::vector<std::string_view>& parts) {
    if (!g->activeInHierarchy()) return nullptr;
    if (Matches(g, parts)) return g;
    for (size_t i = 0; i < g->children().size(); ++i)
        if (GameObject* hit = Search(g->children()[i].get(), parts)) return hit;
    return nullptr;
}
}  // namespace

GameObject* UiPath::Find(std::string_view path) { return Find(Runtime::Current(), path); }

GameObject* UiPath::Find(Runtime& rt, std::string_view path) {
    auto parts = Split(path);
    if (parts.empty()) return nullptr;
    std::vector<Canvas*> canvases = UiSystem::Get(rt).Canvases();
    // Hierarchy order across canvases, whatever their sorting order.
    std::vector<Canvas*> ordered;
    for (auto* c : rt.scene().FindObjectsOfType<Canvas>())
        if (std::find(canvases.begin(), canvases.end(), c) != canvases.end()) ordered.push_back(c);
    for (Canvas* c : ordered)
        if (GameObject* hit = Search(c->gameObject(), parts)) return hit;
    return nullptr;
}

std::string UiPath::Of(const GameObject* obj) {
    if (!obj) return {};
    std::vector<const GameObject*> chain;
    const GameObject* top = nullptr;
    for (const GameObject* o = obj; o; o = o->parentObject()) {
        chain.push_back(o);
        if (o->GetComponent<Canvas>()) top = o;
    }
    std::string path;
    bool started = top == nullptr;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if (*it == top) started = true;
        if (!started) continue;
        if (!path.empty()) path += '/';
        path += (*it)->name();
    }
    return path;
}

}  // namespace Engine
