#pragma once
// Small helpers the reward popups share: rebinding a button, switching a picture, the in-place
// shuffle of the reward tables, and the plan manager's view of a button.
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>
#include "engine/core/Core.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "game/ads/PlanAdapters.hpp"

namespace RewardPopupTools {

// The award callback of the coin popups: (coins, the transform of the rewarded slot).
using AwardAction = std::function<void(int32_t, Engine::Transform*)>;

// Removes every earlier click handler and adds `handler`.
inline void Rebind(Engine::Button* button, std::function<void()> handler) {
    if (!button) return;
    button->onClick.RemoveAllListeners();
    button->onClick.AddListener(std::move(handler));
}

// A new picture, with the image resized to the picture's own size.
inline void SetPicture(Engine::Image* image, const std::shared_ptr<Engine::Sprite>& sprite) {
    if (!image) return;
    image->sprite = sprite;
    if (sprite) image->SetNativeSize();
}

inline void SetActive(Engine::GameObject* go, bool active) {
    if (go) go->SetActive(active);
}

inline void SetText(Engine::Text* text, int32_t value) {
    if (text) text->text = std::to_string(value);
}

// Index by index from the first: entry i is swapped with one drawn uniformly from i to the last.
template <class Container>
void ShuffleInPlace(Container& v) {
    const int n = static_cast<int>(v.size());
    for (int i = 0; i < n; ++i) std::swap(v[i], v[Engine::Random::Range(i, n)]);
}

// What the plan manager's button services touch: the button's object and its own picture.
inline Wyrmpath::PlanButton PlanButtonOf(Engine::Button* button) {
    Wyrmpath::PlanButton b;
    if (!button) return b;
    b.object = button->gameObject();
    if (auto* image = button->GetComponent<Engine::Image>()) b.image = Engine::Ref<Engine::Component>(image);
    return b;
}

// Child `index` of a transform, or null.
inline Engine::GameObject* ChildObject(Engine::Transform* t, int index) {
    if (!t || index < 0 || index >= t->childCount()) return nullptr;
    return t->GetChild(index)->gameObject();
}

template <class T>
T* ChildComponent(Engine::Transform* t, int index) {
    Engine::GameObject* go = ChildObject(t, index);
    return go ? go->GetComponent<T>() : nullptr;
}

}  // namespace RewardPopupTools
