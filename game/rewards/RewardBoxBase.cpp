#include "game/rewards/RewardBoxBase.hpp"
#include <algorithm>
#include <vector>
#include "game/ads/PeloraAdsManager.hpp"
#include "game/ads/PlanManager.hpp"

using namespace Engine;
using namespace RewardPopupTools;

namespace {
void ClickSound() {
    if (PlanManager* pm = PlanManager::Instance()) pm->ClikButtonSound();
}
}  // namespace

void RewardBoxBase::Awake() {
    mTuiJianEnterNum = 0;
    mTuiJianEnterTemp = 0;
    const Ref<Button>* buttons[3] = {&_ButtonBack, &_ButtonVideo1, &_ButtonVideo3};
    for (int i = 0; i < 3; ++i)
        if (*buttons[i]) listVec[i] = (*buttons[i])->transform()->localPosition();
}

int RewardBoxBase::BoxCount() const {
    return ContentObject ? std::min(ContentObject->transform()->childCount(), kMaxBoxes) : 0;
}

int32_t RewardBoxBase::AmountOf(int k) const {
    PlanManager* pm = PlanManager::Instance();
    if (!pm || k < 0 || static_cast<size_t>(k) >= pm->GoldArr.size()) return 0;
    return pm->GoldArr[k];
}

void RewardBoxBase::ApplyAllOpenedRule() {
    // Counted against the boxes on screen: with a longer table a video would buy an opening
    // that no closed box is left to use.
    const int boxes = BoxCount();
    PlanManager* pm = PlanManager::Instance();
    const int table = pm ? static_cast<int>(pm->GoldArr.size()) : boxes;
    if (OpenSum >= std::min(boxes, table)) {
        if (_ButtonVideo1) _ButtonVideo1->interactable = false;
        if (_ButtonVideo3) _ButtonVideo3->interactable = false;
    }
}

bool RewardBoxBase::AnyBoxClosed() const {
    for (int k = 0; k < BoxCount(); ++k)
        if (Button* b = BoxButton(k); b && b->interactable) return true;
    return false;
}

void RewardBoxBase::MarkOpened(int k, int32_t amount) {
    Button* b = BoxButton(k);
    if (!b) return;
    Transform* t = b->transform();
    SetPicture(ChildComponent<Image>(t, 0), _OpenSprite);
    if (GameObject* label = ChildObject(t, 1)) {
        label->SetActive(true);
        SetText(label->GetComponent<Text>(), amount);
    }
    SetActive(ChildObject(t, 2), false);
    b->interactable = false;
}

void RewardBoxBase::Show(AwardAction _action) {
    gameObject()->SetActive(true);
    SetActive(_delog.get(), false);
    if (_ButtonVideo3) _ButtonVideo3->interactable = true;
    if (_ButtonVideo1) _ButtonVideo1->interactable = true;
    action_ = _action;

    if (mTuiJianEnterTemp % 3 == 0) ++mTuiJianEnterNum;
    ++mTuiJianEnterTemp;
    if (mTuiJianEnterNum % 2 == 0) {
        ShuffleInPlace(listVec);
        const Ref<Button>* buttons[3] = {&_ButtonBack, &_ButtonVideo1, &_ButtonVideo3};
        for (int i = 0; i < 3; ++i)
            if (*buttons[i]) (*buttons[i])->transform()->SetLocalPosition(listVec[i]);
    }

    if (PlanManager* pm = PlanManager::Instance()) ShuffleInPlace(pm->GoldArr);

    OpenNum = FreeOpenings();
    OpenSum = 0;
    VisibleButton(false);

    _cellBatton.fill(nullptr);
    for (int k = 0; k < BoxCount(); ++k) {
        Button* b = ContentObject->transform()->GetChild(k)->gameObject()->GetComponent<Button>();
        _cellBatton[k] = b;
        if (!b) continue;
        SetPicture(ChildComponent<Image>(b->transform(), 0), _CloseSprite);
        b->interactable = true;
        SetActive(ChildObject(b->transform(), 1), false);
        SetActive(ChildObject(b->transform(), 2), false);
        Rebind(b, [self = Ref<RewardBoxBase>(this), k] {
            ClickSound();
            RewardBoxBase* box = self.get();
            if (box && box->BoxButton(k) && box->BoxButton(k)->interactable) box->BoxClick(k);
        });
    }

    Rebind(_ButtonBack.get(), [self = Ref<RewardBoxBase>(this)] {
        ClickSound();
        if (self) self->HidePopup();
    });
    Rebind(_ButtonVideo1.get(), [self = Ref<RewardBoxBase>(this)] {
        ClickSound();
        Wyrmpath::PeloraAdsManager::ShowVideo(
            [self] {
                if (self) self->VideoOpenings(1);
            },
            nullptr);
    });
    Rebind(_ButtonVideo3.get(), [self = Ref<RewardBoxBase>(this)] {
        ClickSound();
        Wyrmpath::PeloraAdsManager::ShowVideo(
            [self] {
                if (!self) return;
                if (self->_ButtonVideo3) self->_ButtonVideo3->interactable = false;
                self->VideoOpenings(3);
            },
            nullptr);
    });
}

IEnumerator RewardBoxBase::ButtonVisible(Ref<Button> _button) {
    if (_button) _button->gameObject()->SetActive(false);
    co_await WaitForSeconds(0.7f);
    if (_TextNum) _TextNum->gameObject()->SetActive(true);
    if (_button) _button->gameObject()->SetActive(true);
}

IEnumerator RewardBoxBase::ShowDelog() {
    SetActive(_delog.get(), true);
    co_await WaitForSeconds(1.5f);
    SetActive(_delog.get(), false);
}
