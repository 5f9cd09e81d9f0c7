#pragma once
#include <optional>
#include <string_view>
#include "engine/ui/InputField.hpp"
#include "toolkit/ui/UIPanel.hpp"

namespace Wyrmpath {

// Testers' tools (shown only when the game's debug switch is on): level jump, coins, clearing
// the stored data.
class DebugPanel : public TarnTools::UIPanel {
public:
    static constexpr const char* ResourcePath = "Wyrmpath/UI/DebugPanel";

    Engine::Ref<Engine::GameObject> PanelGO;
    Engine::Ref<Engine::InputField> LevelInput;

    void Awake() override;

    void BtnEvent_OpenOrClosePanel();
    // Loads the level whose 1-based number is typed; anything but a positive whole number is
    // ignored.
    void BtnEvent_JumpLevel();
    void BtnEvent_GetMoney();
    // Deletes every stored key; the records in memory stay and are written at their next change.
    void BtnEvent_ClearData();

    static std::optional<int> ParseWholeNumber(std::string_view text);
};

}  // namespace Wyrmpath
