#pragma once
#include "engine/core/Core.hpp"

namespace Wyrmpath {

// Freezes the game behind a popup while the device has no internet reachability.
class AppNetwork : public Engine::Component {
public:
    // The no-network popup.
    Engine::Ref<Engine::GameObject> _Popup;

    static constexpr float kFirstCheck = 30.f;
    static constexpr float kCheckPeriod = 20.f;

    void Awake() override;
    // Schedules DeteNetwork: first after 30 s of game time, then every 20 s.
    void Start() override;
    // Runs every frame, frozen or not.
    void Update() override;

    void DeteNetwork();
    // Shows the popup and stops game time, unless the popup is already shown.
    void Show();
    // Hides a shown popup and sets the time scale back to 1.
    void Close();

private:
    bool popupShown() const;
    static bool Reachable();
};

}  // namespace Wyrmpath
