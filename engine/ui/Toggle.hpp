#pragma once
#include "engine/ui/Selectable.hpp"
#include "engine/core/Event.hpp"

namespace Engine {

class ToggleGroup;

// An on/off control. onValueChanged fires whenever the value changes, whether by a tap or from
// code (SetIsOnWithoutNotify is the exception). The graphic (a check mark) shows while on.
class Toggle : public Selectable {
public:
    Event<bool> onValueChanged;
    Ref<Graphic> graphic;

    bool isOn() const { return isOn_; }
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);
    ToggleGroup* group() const { return group_.get(); }
    void SetGroup(ToggleGroup* group);

    void OnPointerClick(const PointerEventData&) override;
    void OnDestroy() override;
    // Shows or hides the check mark to match the value (the UI system calls it before drawing).
    void RefreshGraphic();

private:
    void Set(bool on, bool notify);
    bool isOn_ = true;
    Ref<ToggleGroup> group_;
};

}  // namespace Engine
