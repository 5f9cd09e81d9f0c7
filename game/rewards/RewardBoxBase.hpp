#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "game/rewards/PopupTools.hpp"
#include "game/rewards/RewardPopup.hpp"

// What the two reward-box popups share: a grid of closed boxes over the plan manager's GoldArr
// (box k holds GoldArr[k] after each showing's shuffle), a few free openings, more by video,
// and the back / one-more / three-more buttons whose places are shuffled in blocks of three
// showings. Each box is a button with children: 0 its picture, 1 its amount text, 2 a video
// badge (the newer popup only).
class RewardBoxBase : public RewardPopup {
public:
    using AwardAction = RewardPopupTools::AwardAction;
    static constexpr int kMaxBoxes = 9;

    Engine::Ref<Engine::Button> _ButtonBack;
    Engine::Ref<Engine::Button> _ButtonVideo1;
    Engine::Ref<Engine::Button> _ButtonVideo3;
    Engine::Ref<Engine::GameObject> ContentObject;
    std::shared_ptr<Engine::Sprite> _CloseSprite;
    std::shared_ptr<Engine::Sprite> _OpenSprite;
    Engine::Ref<Engine::Text> _TextNum;
    Engine::Ref<Engine::GameObject> _delog;

    // Block counter and number of showings of the button-position shuffle.
    int32_t mTuiJianEnterNum = 0;
    int32_t mTuiJianEnterTemp = 0;

    // Takes the designer's places of the three buttons.
    void Awake() override;

    void Show(AwardAction _action);
    virtual void VisibleButton(bool _visible) = 0;
    // Hides _button, waits 0.7 s, shows _TextNum and _button.
    Engine::IEnumerator ButtonVisible(Engine::Ref<Engine::Button> _button);
    // The not-enough-openings hint for 1.5 s.
    Engine::IEnumerator ShowDelog();

    int32_t openNum() const { return OpenNum; }
    int32_t openSum() const { return OpenSum; }
    const std::array<Engine::Vector3, 3>& positions() const { return listVec; }

protected:
    virtual int32_t freeOpenings() const = 0;
    // A box was clicked (its button is enabled); the click sound has played.
    virtual void BoxClick(int k) = 0;
    // A video of one of the two video buttons was rewarded with `openings`.
    virtual void VideoOpenings(int32_t openings) = 0;

    // Opened look of box k: open picture, amount shown, badge hidden, button disabled.
    void MarkOpened(int k, int32_t amount);
    int32_t AmountOf(int k) const;
    int boxCount() const;
    // Every box opened: the two video buttons become unusable.
    void ApplyAllOpenedRule();
    // Some box on screen can still be opened.
    bool anyBoxClosed() const;
    Engine::Button* BoxButton(int k) const { return _cellBatton[k].get(); }

    std::array<Engine::Ref<Engine::Button>, kMaxBoxes> _cellBatton;
    int32_t OpenNum = 0;
    int32_t OpenSum = 0;
    AwardAction action_;

private:
    std::array<Engine::Vector3, 3> listVec{};
};
