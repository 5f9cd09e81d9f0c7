#pragma once
#include <functional>
#include <string>
#include "engine/core/Core.hpp"
#include "engine/ui/Text.hpp"

// The about box: shows the native ad bridge's version text; after its first second a tap closes it.
class AboutCo : public Engine::Component {
public:
    Engine::Ref<Engine::Text> _verText;

    // Where the bridge's version text comes from (the ad bridge sets it; empty until then).
    static inline std::function<std::string()> VersionSource;

    void Start() override;

private:
    void OnInit();
    void onClickBtn();
};
