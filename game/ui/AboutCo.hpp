#pragma once
#include "engine/core/Core.hpp"
#include "engine/ui/Text.hpp"

// The about box: shows the native ad bridge's version text; after its first second a tap closes it.
class AboutCo : public Engine::Component {
public:
    Engine::Ref<Engine::Text> _verText;

    void Start() override;

private:
    void OnInit();
    void onClickBtn();
};
