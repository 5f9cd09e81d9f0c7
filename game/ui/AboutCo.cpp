#include "game/ui/AboutCo.hpp"
#include "engine/ui/Button.hpp"

using namespace Engine;

void AboutCo::Start() {
    Invoke([this] { OnInit(); }, 1.f);
    if (_verText) _verText->text = VersionSource ? VersionSource() : std::string();
}

void AboutCo::OnInit() {
    if (auto* button = GetComponent<Button>()) {
        Ref<AboutCo> self(this);
        button->onClick.AddListener([self] {
            if (self) self->onClickBtn();
        });
    }
}

void AboutCo::onClickBtn() { Destroy(gameObject()); }
