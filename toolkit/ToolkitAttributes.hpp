#pragma once
// The toolkit's editor attributes, as C++ conventions. Field and enumeration labels are editor
// metadata only; they live as comments beside the field ("// 终点预制体"). The one attribute
// with run-time meaning is the resource path of a user interface panel: a panel class declares
//
//     static constexpr ResourceAttribute Resource{"Wyrmpath/UI/MainPanel"};
//
// and the UI manager clones the panel from ResourcePathOf<MainPanel>() when first opened.
#include <string_view>
#include <type_traits>

namespace TarnTools {

struct ResourceAttribute {
    std::string_view ResourcePath;
};

template <class T, class = void>
struct HasResourceAttribute : std::false_type {};
template <class T>
struct HasResourceAttribute<T, std::void_t<decltype(T::Resource.ResourcePath)>> : std::true_type {};

// The resource path a panel class declares, or an empty text when it declares none.
template <class T>
constexpr std::string_view ResourcePathOf() {
    if constexpr (HasResourceAttribute<T>::value)
        return T::Resource.ResourcePath;
    else
        return {};
}

}  // namespace TarnTools
