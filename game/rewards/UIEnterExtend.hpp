#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include "engine/render/Texture.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/RawImage.hpp"
#include "game/rewards/RewardPopup.hpp"

// The recommendation popup: one offer (a skin's picture) for a rewarded video, with a back and
// a video button that trade places half of the time.
class UIEnterExtend : public RewardPopup {
public:
    Engine::Ref<Engine::Button> _ButtonBack;
    Engine::Ref<Engine::Button> _ButtonVideo;
    Engine::Ref<Engine::RawImage> _RawImage;
    Engine::Vector3 leftVec{};   // the back button's place as designed
    Engine::Vector3 rightVec{};  // the video button's place as designed

    // Takes the designer's places of the two buttons.
    void Awake() override;
    void Show(std::shared_ptr<Engine::Texture> _texture, std::function<void()> _enter, std::function<void()> _ad);

    bool swapped() const { return swapped_; }

private:
    bool swapped_ = false;
    // Bumped by every showing and by the end of one, so a video answered after the popup was
    // left does not run the video callback on top of the refusal.
    uint32_t showing_ = 0;
};
