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
    const char* sign = nullptr;
    switch (DoorNumType) {
        case EnumDoorNumType::Add: sign = "+"; break;
        case EnumDoorNumType::Sub: sign = "-"; break;
        case EnumDoorNumType::Mult: sign = "\xC3\x97"; break;
        case EnumDoorNumType::Div: sign = "\xC3\xB7"; break;
    }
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
    const bool up = DoorNumType == EnumDoorNumType::Add || DoorNumType == EnumDoorNumType::Mult;
    if (auto* rm = ResManager::Instance()) rm->PlayLevelEf(transform()->position(), up);
}

}  // namespace Wyrmpath
