#pragma once
#include <cstdint>
#include "engine/core/Core.hpp"
#include "engine/ui/Text.hpp"
#include "toolkit/ui/UIPanel.hpp"

namespace Wyrmpath {

// The end-of-level panel. A win shows the payout (the snake's length; three times that after a
// video) and goes on to the next level once the coins are added; a loss offers a revive after a
// video or a return to the main panel for the same level.
class ResultPanel : public TarnTools::UIPanel {
public:
    static constexpr const char* ResourcePath = "Wyrmpath/UI/ResultPanel";

    Engine::Ref<Engine::GameObject> WinPanelGO;
    Engine::Ref<Engine::GameObject> FailPanelGO;
    Engine::Ref<Engine::Text> NormalMoneyText;
    Engine::Ref<Engine::Text> AdsMoneyText;
    Engine::Ref<Engine::GameObject> ShareBtnGO;

    void BtnEvent_NextLevel();
    void BtnEvent_AdsNextLevel();
    void BtnEvent_Share();
    void CloseShareBtn();
    void BtnEvent_Resurgence();
    void BtnEvent_BackMain();

    int32_t getMoney() const { return _getMoney; }
    bool isPaying() const { return isPaying_; }

protected:
    void OnShow() override;

private:
    void Resurgence();
    void GetMoney();
    void GoNextLevel();
    Engine::IEnumerator IEGetMoney();
    int32_t _getMoney = 0;
    // One payout per showing: a second press while coins are being paid pays nothing more.
    bool isPaying_ = false;
};

}  // namespace Wyrmpath
