#pragma once
#include <any>
#include <functional>
#include <typeindex>
#include <type_traits>
#include <utility>
#include "toolkit/EventSender.hpp"

namespace TarnTools {

// The game's single static event bus, one for each runtime. A key is the pair (enumeration type, value), so equal
// values of different enumerations are different keys. The argument is any object.
//
//   Engine::Subscription sub = EventUtil::Subscribe(EnumEvent::UpdateSkin, [this](const std::any&) { ... });
class EventUtil {
public:
    using Key = std::pair<std::type_index, int>;
    using Handler = Action<const std::any&>;

    template <class E>
    static void AddListener(E eventType, Handler handler) {
        Sender().AddListener(KeyOf(eventType), std::move(handler));
    }
    // The listener stays while the returned subscription lives: a component holds it for as long
    // as it listens, and its end removes the listener.
    template <class E>
    [[nodiscard]] static Engine::Subscription Subscribe(E eventType, std::function<void(const std::any&)> handler) {
        return Sender().Subscribe(KeyOf(eventType), std::move(handler));
    }
    template <class E>
    static void RemoveListener(E eventType, const Handler& handler) {
        Sender().RemoveListener(KeyOf(eventType), handler);
    }
    template <class E>
    static bool HasListener(E eventType) {
        return Sender().HasListener(KeyOf(eventType));
    }
    template <class E>
    static void SendMessage(E eventType, const std::any& eventArg) {
        Sender().SendMessage(KeyOf(eventType), eventArg);
    }
    template <class E>
    static void SendMessage(E eventType) {
        Sender().SendMessage(KeyOf(eventType), std::any());
    }
    static void Clear() { Sender().Clear(); }

private:
    template <class E>
    static Key KeyOf(E e) {
        static_assert(std::is_enum_v<E>, "event keys are enumeration values");
        return {std::type_index(typeid(E)), static_cast<int>(e)};
    }
    static EventSender<Key, const std::any&>& Sender();
};

}  // namespace TarnTools
