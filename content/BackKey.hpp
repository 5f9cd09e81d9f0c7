#pragma once
// What a phone's Back button does (Escape on a desktop): the card on top closes through its own
// close control, exactly as a tap on that control would (a card that shows none yet stays); a
// level in play pauses behind the setting panel; on the main panel a small question asks
// whether to quit, and its quit button asks the host to end the app ("OutGame").
#include "engine/core/Core.hpp"

namespace Wyrmpath::Content {

class BackKey final : public Engine::Component {
public:
    Engine::Ref<Engine::GameObject> quitPanelGO;  // the question, under the canvas, hidden

    void Update() override;
    // One press of Back; what it did, for the log and the tests.
    std::string Press();
    // The quit question's buttons.
    void BtnEvent_Quit();
    void BtnEvent_Close();
};

// The quit question, hidden, under the canvas below the loading cover; and the scene object that
// answers Back.
void BuildBackKey(Engine::Transform* canvas);

}  // namespace Wyrmpath::Content
