#include "toolkit/ui/UIItemBase.hpp"

namespace TarnTools {
using namespace Engine;

void UIItemBase::Awake() { _rect = dynamic_cast<RectTransform*>(transform()); }

void UIItemBase::Show() {
    gameObject()->SetActive(true);
    OnShow();
}

void UIItemBase::Show(const std::vector<std::any>&) { Show(); }

void UIItemBase::Hide() {
    gameObject()->SetActive(false);
    OnHide();
}

void UIItemBase::OnOff() {
    if (gameObject()->activeSelf())
        Hide();
    else
        Show();
}

bool UIItemBase::IsOpened() const { return gameObject()->activeSelf(); }

}  // namespace TarnTools
