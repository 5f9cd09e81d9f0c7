#include "game/rewards/RewardBox.hpp"

using namespace Engine;
using namespace RewardPopupTools;

void RewardBox::VisibleButton(bool _visible) {
    SetText(_TextNum.get(), OpenNum);
    for (Button* b : {_ButtonBack.get(), _ButtonVideo1.get(), _ButtonVideo3.get()})
        if (b) b->gameObject()->SetActive(_visible);
    ApplyAllOpenedRule();
}

void RewardBox::BoxClick(int k) {
    if (OpenNum <= 0) {
        StartCoroutine(ShowDelog());
        return;
    }
    ++OpenSum;
    --OpenNum;
    const int32_t amount = AmountOf(k);
    if (action_) action_(amount, BoxButton(k)->transform());
    SetText(_TextNum.get(), OpenNum);
    MarkOpened(k, amount);
    if (OpenNum <= 0 || !anyBoxClosed()) VisibleButton(true);
}

void RewardBox::VideoOpenings(int32_t openings) {
    OpenNum += openings;
    VisibleButton(false);
}
