#pragma once
#include <memory>
#include <vector>
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "toolkit/ui/UIPanel.hpp"

namespace Wyrmpath {

// Shown while a level waits for its first touch: the ladder of the current group of five
// levels, the advert offer of extra segments, and the entries to the shop, roulette and sign-in.
class MainPanel : public TarnTools::UIPanel {
public:
    static constexpr const char* ResourcePath = "Wyrmpath/UI/MainPanel";
    // Segments the extra-segment video adds: more on every third level.
    static constexpr int kAddNodeOffer = 10;
    static constexpr int kAddNodeOfferEveryThird = 20;
    // The offer at a level index (from 0).
    static constexpr int AddNodeOffer(int level) {
        return (level + 1) % 3 == 0 ? kAddNodeOfferEveryThird : kAddNodeOffer;
    }

    Engine::Ref<Engine::Image> LevelProgressImg;
    std::vector<Engine::Ref<Engine::Image>> LevelNodeImages;  // each with a text below it
    Engine::Ref<Engine::Text> AddNodeText;
    std::shared_ptr<Engine::Sprite> PassLevelSprite;
    std::shared_ptr<Engine::Sprite> NoPassLevelSprite;
    bool IsShowAdPlanInfo = false;

    void OnEnable() override;
    void Start() override;

    void BtnEvent_OpenShopPanel();
    void BtnEvent_AdsAddNode();
    void BtnEvent_Roulette();
    void BtnEvent_Sign();

    // The reward of the extra-segment video: grows the snake by the number on offer.
    void OnAddNodeVideoRewarded();

protected:
    void OnShow() override;
};

}  // namespace Wyrmpath
