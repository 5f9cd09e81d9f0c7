#include "game/rewards/Flop.hpp"
#include <algorithm>
#include "engine/ui/Text.hpp"
#include "game/ads/PeloraAdsManager.hpp"
#include "game/ads/PlanManager.hpp"

using namespace Engine;
using namespace RewardPopupTools;

void Flop::BubbleSort(std::vector<int32_t>& R) {
    for (size_t pass = 0; pass + 1 < R.size(); ++pass) {
        bool exchanged = false;
        for (size_t j = 0; j + 1 < R.size() - pass; ++j) {
            if (R[j] > R[j + 1]) {
                std::swap(R[j], R[j + 1]);
                exchanged = true;
            }
        }
        if (!exchanged) break;
    }
}

Image* Flop::Face(int k) const {
    Button* card = _cellBatton[k].get();
    return card ? ChildComponent<Image>(card->transform(), 0) : nullptr;
}

Transform* Flop::Box(int k) const {
    if (!BoxObject || k >= BoxObject->transform()->childCount()) return nullptr;
    return BoxObject->transform()->GetChild(k);
}

void Flop::Show(std::function<void()> _next, AwardAction _action) {
    PlanManager* pm = PlanManager::Instance();
    gameObject()->SetActive(true);
    if (pm) pm->InitButtonImage(PlanButtonOf(ButtonNext.get()));
    getNum = 0;
    opened_ = 0;

    std::vector<int32_t> drawn;
    if (pm) {
        ShuffleInPlace(pm->_FlopGoldArr);
        drawn.assign(pm->_FlopGoldArr.begin(), pm->_FlopGoldArr.begin() + std::min<size_t>(3, pm->_FlopGoldArr.size()));
    }
    if (drawn.size() < 3) Log::Error("Flop: _FlopGoldArr needs three amounts");
    drawn.resize(3, 0);
    BubbleSort(drawn);
    std::copy(drawn.begin(), drawn.end(), _rewardArr.begin());

    if (ButtonNext) {
        ButtonNext->gameObject()->SetActive(false);
        Rebind(ButtonNext.get(), [self = Ref<Flop>(this), _next] {
            PlanManager* pm = PlanManager::Instance();
            if (pm) pm->ClikButtonSound();
            if (self) self->HidePopup();
            if (_next) _next();
            if (pm) pm->GetMoreAd(PlanManager::MORE_Flop);
        });
    }

    _cellBatton.fill(nullptr);
    Transform* cards = ButtonObject ? ButtonObject->transform() : nullptr;
    const int n = cards ? std::min(cards->childCount(), 3) : 0;
    for (int k = 0; k < n; ++k) {
        Button* card = cards->GetChild(k)->gameObject()->GetComponent<Button>();
        _cellBatton[k] = card;
        if (!card) continue;
        card->interactable = true;
        SetPicture(card->GetComponent<Image>(), _ButtonDefautSprite);
        if (GameObject* face = ChildObject(card->transform(), 0)) {
            face->SetActive(true);
            SetPicture(face->GetComponent<Image>(), _ButtonOpenSprite);
        }
        if (Transform* box = Box(k)) {
            SetPicture(box->gameObject()->GetComponent<Image>(), _BoxIcon);
            SetActive(ChildObject(box, 0), false);
        }
        Rebind(card, [self = Ref<Flop>(this), k, _action] {
            if (self) self->CardClick(k, _action);
        });
    }
}

void Flop::CardClick(int k, AwardAction action) {
    if (PlanManager* pm = PlanManager::Instance()) pm->ClikButtonSound();
    Image* face = Face(k);
    if (face && _ButtonVideoSprite && face->sprite == _ButtonVideoSprite) {
        Wyrmpath::PeloraAdsManager::ShowVideo(
            [self = Ref<Flop>(this), k, action] {
                if (self) self->onClick(k, action);
            },
            nullptr);
    } else {
        onClick(k, action);
    }
}

void Flop::onClick(int _temp, AwardAction _action) {
    if (_temp < 0 || _temp > 2) return;
    Button* card = _cellBatton[_temp].get();
    // An opened card is done; a late video answer for it must not pay it twice.
    if (!card || !card->interactable || opened_ >= 3) return;
    PlanManager* pm = PlanManager::Instance();
    const int32_t amount = _rewardArr[opened_++];
    for (int i = 0; i < 3; ++i) {
        Button* b = _cellBatton[i].get();
        if (!b) continue;
        if (i == _temp) {
            b->interactable = false;
            SetPicture(b->GetComponent<Image>(), _ButtonOkSprite);
            SetActive(ChildObject(b->transform(), 0), false);
            Transform* box = Box(_temp);
            if (box) {
                SetPicture(box->gameObject()->GetComponent<Image>(), _GoldIcon);
                if (GameObject* display = ChildObject(box, 0)) {
                    display->SetActive(true);
                    if (Text* t = ChildComponent<Text>(display->transform(), 0)) SetText(t, amount);
                }
            }
            if (pm && ButtonNext) {
                if (pm->AdType == PlanManager::ADTYPE::ButtonsAtOnce)
                    pm->StartCoroutine(pm->ButtonVisible(PlanButtonOf(ButtonNext.get()), 0.f));
                else if (pm->AdType == PlanManager::ADTYPE::ButtonsDelayed)
                    pm->StartCoroutine(pm->ButtonVisible(PlanButtonOf(ButtonNext.get()), 2.f));
            }
            auto pay = [self = Ref<Flop>(this), amount, boxRef = Ref<Transform>(box), _action] {
                if (_action) _action(amount, boxRef.get());
                if (self) ++self->getNum;
            };
            if (pm)
                pm->CreateEffectGold(box, pay);
            else
                pay();
        } else if (b->interactable) {
            SetPicture(Face(i), _ButtonVideoSprite);
        }
    }
}

void Flop::Update() {
    if (!FxObject) return;
    Transform* fx = FxObject->transform();
    // One degree per frame about each child's own forward axis.
    for (int i = 0; i < fx->childCount(); ++i) fx->GetChild(i)->Rotate(Vector3(0.f, 0.f, 1.f));
}
