#pragma once
#include <functional>
#include <memory>
#include "engine/core/Core.hpp"
#include "game/flow/ConfigRecords.hpp"

namespace Wyrmpath {

class PlayerController;
class FinishArea;
class LevelController;

// Chooses the level to play, tears down the previous one, has a LevelController build the new
// one piece by piece, places the finish area and reports the level as loaded.
class LevelManager : public Engine::Component {
public:
    static LevelManager* Instance() { return instance_->get(); }

    Engine::Ref<::Wyrmpath::PlayerController> PlayerController;
    Engine::Ref<::Wyrmpath::LevelController> LevelController;
    Engine::Prefab FinishAreaPfb;  // 终点预制体
    Engine::Ref<::Wyrmpath::FinishArea> FinishArea;

    static constexpr const char* kGroundPath = "Wyrmpath/Prefab/LevelGround/";
    static constexpr const char* kItemPath = "Wyrmpath/Prefab/LevelItem/";
    static constexpr const char* kLevelRootPath = "Wyrmpath/Prefab/LevelRoot";

    // Runs when the component is created: publishes the instance.
    void Awake() override;
    void OnDestroy() override;

    // The configured index played at a player level: levels past the list cycle through
    // indices 1 .. count-1 (the first level is played once).
    static int ChooseLevelIndex(int level, int count);

    void LoadLevelScene();
    Engine::IEnumerator LoadingLevelScene(int levelId);
    void EndShow();
    Engine::IEnumerator IEEndShow();
    void AddPlayerNode(int num);
    float GetCurLevelProgress() const;

    int chosenIndex() const { return chosenIndex_; }
    int loadCount() const { return loadCount_; }

    // The load's clock. Each step of a load (a piece built, the finish placed, a frame's wait of
    // the loading and tear-down sequences) takes 1/60 s of game time: a step waits for the end
    // of the frame in which its time has come, so a load takes the same game time at any frame
    // rate, one step a frame at 60 frames a second, several in one long frame.
    static constexpr double kLoadStepSeconds = 1.0 / 60.0;
    // Awaited for each step: ends at once when the step's time has already come.
    Engine::IEnumerator LoadStep();

private:
    static Engine::RuntimeLocal<Engine::Ref<LevelManager>> instance_;
    int chosenIndex_ = -1;
    int loadCount_ = 0;
    double loadStepDue_ = 0;
};

// The controller of one built level, on the level's root object ("Level_" + number).
class LevelController : public Engine::Component {
public:
    std::shared_ptr<const ::Wyrmpath::LevelCfgData> LevelCfgData;

    void Awake() override;

    // Building: grounds then items, one piece per frame, then the finish area at FinishPos.
    Engine::IEnumerator GenLevelInfo();
    // Tear-down: the finish area goes back under the level manager, then the root is destroyed.
    Engine::IEnumerator DestroySelf();

    // Sets a clone's name and local placement from its record.
    static void Place(Engine::GameObject& clone, const ::Wyrmpath::LevelItemCfg& cfg);

private:
    // The level manager's next load step (a frame's wait without one).
    Engine::IEnumerator NextLoadStep();
    Engine::Transform* NewGroup(const char* name);
    Engine::Ref<Engine::Transform> _transform;
};

}  // namespace Wyrmpath
