#include "game/rewards/UIEnterExtend.hpp"
#include "game/ads/PeloraAdsManager.hpp"
#include "game/ads/PlanManager.hpp"
#include "game/rewards/PopupTools.hpp"

using namespace Engine;
using namespace RewardPopupTools;

void UIEnterExtend::Awake() {
    if (_ButtonBack) leftVec = _ButtonBack->transform()->localPosition();
    if (_ButtonVideo) rightVec = _ButtonVideo->transform()->localPosition();
}

void UIEnterExtend::Show(std::shared_ptr<Texture> _texture, std::function<void()> _enter, std::function<void()> _ad) {
    gameObject()->SetActive(true);
    if (_RawImage) {
        // Without a picture the frame would show a blank white box: leave it out instead.
        _RawImage->SetEnabled(_texture != nullptr);
        _RawImage->texture = std::move(_texture);
    }
    swapped_ = Random::Range(0, 10) < 5;
    if (_ButtonBack) _ButtonBack->transform()->SetLocalPosition(swapped_ ? rightVec : leftVec);
    if (_ButtonVideo) _ButtonVideo->transform()->SetLocalPosition(swapped_ ? leftVec : rightVec);
    const uint32_t showing = ++showing_;
    Ref<UIEnterExtend> self(this);
    for (Button* b : {_ButtonBack.get(), _ButtonVideo.get()})
        if (b) b->interactable = true;

    Rebind(_ButtonBack.get(), [self, showing, _enter] {
        PlanManager* pm = PlanManager::Instance();
        if (pm) pm->ClikButtonSound();
        if (self) {
            if (self->showing_ != showing) return;
            ++self->showing_;
            self->HidePopup();
        }
        if (_enter) _enter();
        if (pm) pm->GetMoreAd(PlanManager::MORE_EnterExtend);
    });
    Rebind(_ButtonVideo.get(), [self, showing, _ad] {
        if (PlanManager* pm = PlanManager::Instance()) pm->ClikButtonSound();
        Wyrmpath::PeloraAdsManager::ShowVideo(
            [self, showing, _ad] {
                if (!self || self->showing_ != showing) return;
                ++self->showing_;
                self->HidePopup();
                if (_ad) _ad();
            },
            [self] {
                if (!self) return;
                for (Button* b : {self->_ButtonBack.get(), self->_ButtonVideo.get()})
                    if (b) b->interactable = true;
            });
    });
}
