#include "game/ui/DebugPanel.hpp"
#include <charconv>
#include "engine/io/SettingsStore.hpp"
#include "game/data/DataManager.hpp"
#include "game/flow/GameManager.hpp"

namespace Wyrmpath {
using namespace Engine;

void DebugPanel::Awake() {
    UIPanel::Awake();
    if (PanelGO) PanelGO->SetActive(false);
}

void DebugPanel::BtnEvent_OpenOrClosePanel() {
    if (PanelGO) PanelGO->SetActive(!PanelGO->activeSelf());
}

std::optional<int> DebugPanel::ParseWholeNumber(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    int n = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return n;
}

void DebugPanel::BtnEvent_JumpLevel() {
    if (!LevelInput) return;
    auto n = ParseWholeNumber(LevelInput->text());
    // Level numbers start at 1; a stored level below 0 would index before the first level.
    if (!n || *n < 1) return;
    if (auto* dm = DataManager::Instance()) dm->UpdateLevel(*n - 1);
    if (auto* gm = GameManager::Instance()) gm->ChangeGameProcedure(EnumGameState::InitLevel);
}

void DebugPanel::BtnEvent_GetMoney() {
    if (auto* dm = DataManager::Instance()) dm->UpdateGold(10000);
}

void DebugPanel::BtnEvent_ClearData() { SettingsStore::Get(Runtime::Current()).DeleteAll(); }

}  // namespace Wyrmpath
