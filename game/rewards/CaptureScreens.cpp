#include "game/rewards/CaptureScreens.hpp"
#include "engine/io/SettingsStore.hpp"
#include "game/ads/PlanManager.hpp"
#include "game/rewards/PopupTools.hpp"

using namespace Engine;
using namespace RewardPopupTools;

bool CaptureScreens::GetCaputreOnce() {
    auto& store = SettingsStore::Get(runtime());
    return store.HasKey(kStoreKey) && store.GetInt(kStoreKey) == 1;
}

void CaptureScreens::Show(std::function<void()> _action, std::function<void()> _close) {
    PlanManager* pm = PlanManager::Instance();
    if (!pm || !pm->screenShot) return;
    SettingsStore::Get(runtime()).SetInt(kStoreKey, 1);
    gameObject()->SetActive(true);
    if (_RawImage) _RawImage->texture = pm->screenShot;

    Rebind(_ButtonBack.get(), [self = Ref<CaptureScreens>(this), _close] {
        if (PlanManager* pm = PlanManager::Instance()) pm->ClikButtonSound();
        if (self) self->HidePopup();
        if (_close) _close();
    });
    Rebind(_ButtonVideo.get(), [self = Ref<CaptureScreens>(this), _action] {
        PlanManager* pm = PlanManager::Instance();
        if (!pm) return;
        pm->ClikButtonSound();
        pm->ShareVideo([self, _action] {
            if (self) self->HidePopup();
            if (_action) _action();
        });
    });
}
