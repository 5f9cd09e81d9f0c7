#pragma once
#include <array>
#include <optional>
#include "engine/core/Core.hpp"
#include "game/flow/EnumGameState.hpp"

namespace Engine {
class Collider;
}

namespace Wyrmpath {

// The spine of the game: owns the one game state and the single operation that moves it, and
// does the work that belongs to entering each state.
class GameManager : public Engine::Component {
public:
    // The scene's GameManager; one is created (an object named "GameManager") when there is none.
    static GameManager* Instance();
    static Engine::RuntimeLocal<EnumGameState> GameState;
    // True when the scene's game manager runs with IsDebug on; never creates one.
    static bool IsDebugRun();
    // Game seconds since the level's play began, 0 before it and without a game manager. Play
    // begins at the last fixed step before the state first became Playing, so the snake and
    // everything that moves by this clock step together at any frame rate; a revive plays on.
    // Read inside a fixed step it is that step's time.
    static double PlayTime();

    bool IsDebug = false;
    bool Debug_NoShowAds = false;
    // Result buffer of the revive query, reused on every revive.
    std::array<Engine::Collider*, 3> hitColliders{};

    // Runs when the component is created: frame rate, InitGame, the player record and statistics.
    void Awake() override;
    // Before the first frame: warm the effect pools and load the first level.
    void Start() override;
    void OnDestroy() override;

    // Ignores InitGame and the state already current; otherwise enters the state.
    void ChangeGameProcedure(EnumGameState gameState);
    void InitLevel() { ChangeGameProcedure(EnumGameState::InitLevel); }
    void LoadedLevel() { ChangeGameProcedure(EnumGameState::LoadedLevel); }
    void StartGame() { ChangeGameProcedure(EnumGameState::Playing); }
    void MoveToFinishPoint() { ChangeGameProcedure(EnumGameState::MoveToFinishPoint); }
    void EndShowTower() { ChangeGameProcedure(EnumGameState::EndShow_Tower); }
    void EndShow() { ChangeGameProcedure(EnumGameState::EndShow); }
    void GameWin() { ChangeGameProcedure(EnumGameState::Win); }
    void GameFail() { ChangeGameProcedure(EnumGameState::Fail); }

    // Revive after a failure: hides what lies within 10 units of the snake on the revive layers,
    // restores the snake and plays on.
    void Resurgence();

    Engine::IEnumerator ShowFailPanel();
    Engine::IEnumerator ShowWinPanel();

    // Times the result panel has been opened, after a win or a failure (for dumps and tests).
    int showPanelCount() const { return showPanelCount_; }

private:
    Engine::IEnumerator ShowResultPanel();
    static Engine::RuntimeLocal<Engine::Ref<GameManager>> m_instance;
    int showPanelCount_ = 0;
    std::optional<double> playStart_;
};

}  // namespace Wyrmpath
