#pragma once
#include "toolkit/ui/UIItemBase.hpp"

namespace TarnTools {

// A screen: the class the UI manager's registry holds.
class UIPanel : public UIItemBase {};

}  // namespace TarnTools
