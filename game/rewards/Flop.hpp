#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "game/rewards/PopupTools.hpp"
#include "game/rewards/RewardPopup.hpp"

// The card flop between levels: three face-down cards over three boxes. The first card opens
// for free, every later one after a rewarded video; whatever the card, the openings pay the
// three drawn amounts smallest first.
class Flop : public RewardPopup {
public:
    using AwardAction = RewardPopupTools::AwardAction;

    Engine::Ref<Engine::GameObject> FxObject;      // each child spins
    Engine::Ref<Engine::GameObject> BoxObject;     // one box per card; box child 0 shows the amount (its child 0 a text)
    Engine::Ref<Engine::GameObject> ButtonObject;  // the cards, at most 3; card child 0 is its face
    Engine::Ref<Engine::Button> ButtonNext;
    std::shared_ptr<Engine::Sprite> _ButtonDefautSprite;
    std::shared_ptr<Engine::Sprite> _ButtonOpenSprite;
    std::shared_ptr<Engine::Sprite> _ButtonVideoSprite;
    std::shared_ptr<Engine::Sprite> _ButtonOkSprite;
    std::shared_ptr<Engine::Sprite> _GoldIcon;
    std::shared_ptr<Engine::Sprite> _BoxIcon;

    // The three amounts of this showing, ascending.
    std::array<int32_t, 3> _rewardArr{};

    void Show(std::function<void()> _next, AwardAction _action);
    void onClick(int _temp, AwardAction _action);
    static void BubbleSort(std::vector<int32_t>& R);

    void Update() override;

    int32_t paidCount() const { return getNum; }

private:
    std::array<Engine::Ref<Engine::Button>, 3> _cellBatton;
    int32_t getNum = 0;
    // Openings started in this showing: the amount is chosen when a card opens, so what the box
    // shows is what its coin burst pays even when two openings overlap.
    int32_t opened_ = 0;
    void CardClick(int k, AwardAction action);
    Engine::Image* Face(int k) const;
    Engine::Transform* Box(int k) const;
};
