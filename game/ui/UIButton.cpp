#include "game/ui/UIButton.hpp"
#include "engine/ui/Button.hpp"
#include "game/audio/AudioManager.hpp"

namespace Wyrmpath {
using namespace Engine;

namespace {
// One stateless listener shared by every button.
void PlayClick() {
    if (auto* am = AudioManager::Instance()) am->PlayAudio(EnumAudioType::Button);
}
}  // namespace

void UIButton::Awake() {
    if (auto* button = GetComponent<Button>()) button->onClick.AddListener(&PlayClick);
}

}  // namespace Wyrmpath
