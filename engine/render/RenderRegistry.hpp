#pragma once
// Enabled render components of each runtime, in the order they were enabled. Components add
// themselves in OnEnable and leave in OnDisable (and on destruction), so the renderer never walks
// the whole scene.
#include <algorithm>
#include <vector>
#include "engine/core/Component.hpp"
#include "engine/core/Runtime.hpp"

namespace Engine {

template <class T>
class RenderRegistry {
public:
    static void Add(T* c) {
        auto& l = list();
        if (std::find(l.begin(), l.end(), c) == l.end()) l.push_back(c);
    }
    static void Remove(T* c) {
        auto& l = list();
        l.erase(std::remove(l.begin(), l.end(), c), l.end());
    }
    // Calls fn for each entry of the runtime; fn must not enable or disable components.
    template <class F>
    static void ForEach(const Runtime* rt, F&& fn) {
        for (T* c : list())
            if (&c->runtime() == rt) fn(c);
    }
    static std::vector<T*> Of(const Runtime* rt) {
        std::vector<T*> out;
        ForEach(rt, [&](T* c) { out.push_back(c); });
        return out;
    }

private:
    static std::vector<T*>& list() {
        static std::vector<T*> entries;
        return entries;
    }
};

}  // namespace Engine
