#pragma once

namespace Wyrmpath {

// The project word: resource paths of level pieces and panels and the settings-key prefix start with it.
struct ProjectInitParam {
    static constexpr const char* ProjectName = "Wyrmpath";
};

}  // namespace Wyrmpath
