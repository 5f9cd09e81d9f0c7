#include "game/items/OnOffItem.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/tween/Tween.hpp"
#include "game/audio/AudioManager.hpp"
#include "game/items/ItemFeedback.hpp"
#include "game/snake/PlayerController.hpp"

namespace Wyrmpath {
using namespace Engine;

void OnOffItem::OnEnable() {
    if (ClampCollider) ClampCollider->SetEnabled(true);
    if (Clamp1) Clamp1->SetLocalEulerAngles(InitEuler1);
    if (Clamp2) Clamp2->SetLocalEulerAngles(InitEuler2);
}

void OnOffItem::OnTriggerEnter(Collider& other) {
    if (!other.gameObject()->GetComponent<PlayerController>()) return;
    RequestVibration();
    if (auto* am = AudioManager::Instance()) am->PlayAudio(EnumAudioType::OnOff);
    if (Clamp1) Tweens::LocalRotate(Clamp1.get(), EndEuler1, 0.6f);
    if (Clamp2) Tweens::LocalRotate(Clamp2.get(), EndEuler2, 0.6f);
    if (ClampCollider) ClampCollider->SetEnabled(false);
}

}  // namespace Wyrmpath
