#pragma once
#include <concepts>
#include <string>

namespace TarnTools {

// Where a panel's template lives. A panel class that is not placed in the scene declares
//     static constexpr const char* ResourcePath = "Wyrmpath/UI/ShopPanel";
// so that the UI manager can create it; ResourceOf<T>() reads that annotation.
struct ResourceAttribute {
    std::string ResourcePath;
};

template <class T>
concept HasResourceAttribute = requires {
    { T::ResourcePath } -> std::convertible_to<const char*>;
};

template <HasResourceAttribute T>
ResourceAttribute ResourceOf() {
    return ResourceAttribute{T::ResourcePath};
}

}  // namespace TarnTools
