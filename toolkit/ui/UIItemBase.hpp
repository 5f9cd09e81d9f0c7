#pragma once
#include <any>
#include <vector>
#include "engine/core/Core.hpp"
#include "engine/ui/RectTransform.hpp"

namespace TarnTools {

// Base of every panel and of some list items: how a UI element is shown and hidden, and the
// hooks a derived element overrides. Show and Hide never test the current state, so showing an
// open element runs OnShow again (panels put their refresh work there).
class UIItemBase : public Engine::Component {
public:
    // Runs when the component is created: takes the element's rect transform.
    void Awake() override;
    void Start() override {}

    // Activates the element's object, then runs OnShow.
    virtual void Show();
    // The same; the arguments are ignored here.
    virtual void Show(const std::vector<std::any>& args);
    // Deactivates the element's object, then runs OnHide.
    virtual void Hide();
    // Hide when the object is active, Show otherwise (through the virtual slots).
    virtual void OnOff();
    // The object's own active flag, whatever its parents.
    bool IsOpened() const;

    void OnEnable() override {}
    void OnDisable() override {}

protected:
    virtual void OnShow() {}
    virtual void OnHide() {}

    Engine::Ref<Engine::RectTransform> _rect;
};

}  // namespace TarnTools
