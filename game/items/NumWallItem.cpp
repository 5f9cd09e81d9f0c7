#include "game/items/NumWallItem.hpp"
#include "engine/physics/Collider.hpp"
#include "game/audio/AudioManager.hpp"
#include "game/flow/ResManager.hpp"
#include "game/items/ItemFeedback.hpp"
#include "game/snake/PlayerController.hpp"

namespace Wyrmpath {
using namespace Engine;

void NumWallItem::Awake() { _randomId = Random::Range(0, 10000); }

void NumWallItem::UpdateText() {
    if (!NumTextPro) return;
    const char* sign = DoorSign(DoorNumType);
    if (!sign) return;
    NumTextPro->text = std::string(sign) + std::to_string(Num);
}

void NumWallItem::OnTriggerEnter(Collider& other) {
    if (_isTrigger) return;
    auto* pc = other.gameObject()->GetComponent<PlayerController>();
    if (!pc) return;
    if (pc->NumWallRandomId() == _randomId) return;
    _isTrigger = true;
    if (auto* am = AudioManager::Instance()) am->PlayAudio(EnumAudioType::Door);
    RequestVibration();
    pc->ChangeLength(DoorNumType, Num, _randomId);
    if (auto* rm = ResManager::Instance()) rm->PlayLevelEf(transform()->position(), DoorNumRaises(DoorNumType));
}

}  // namespace Wyrmpath
