#pragma once
#include "engine/ui/Text.hpp"
#include "toolkit/ui/UIPanel.hpp"

namespace Wyrmpath {

// The top bar: the coin count (polled every frame; coin changes raise no event) and the
// settings button.
class TopPanel : public TarnTools::UIPanel {
public:
    static constexpr const char* ResourcePath = "Wyrmpath/UI/TopPanel";

    Engine::Ref<Engine::GameObject> SettingBtnGO;
    Engine::Ref<Engine::Text> MoneyText;

    void Start() override;
    void Update() override;
    void ShowSettingBtn(bool isShow);
    // The settings button: opens the setting panel.
    void BtnEvent_OpenSetting();

private:
    void RefreshMoney();
};

}  // namespace Wyrmpath
