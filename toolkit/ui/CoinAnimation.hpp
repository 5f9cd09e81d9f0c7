#pragma once
#include <deque>
#include <functional>
#include <vector>
#include "engine/core/Core.hpp"
#include "engine/math/AnimationCurve.hpp"

namespace TarnTools {

// The coin shower: coins appear scattered around a start point, spin, and fly one after another
// to an end point. Listeners of PlayEvent hear every shower start; the optional end action runs
// when the first coin arrives. Coin objects are pooled and never destroyed.
class CoinAnimation : public Engine::Component {
public:
    // The first CoinAnimation created.
    static CoinAnimation* Instance() { return instance_->get(); }

    // The layer the coins fly in; shown during a shower.
    Engine::Ref<Engine::GameObject> AnimGO;
    // Index 0 is the coin the game uses.
    std::vector<Engine::Prefab> coin_template;
    float GenerateTime = 0.02f;
    float MoveTime = 0.6f;
    // Flight progress 0..1 to the fraction of the way covered.
    Engine::AnimationCurve move_speed_curve = Engine::AnimationCurve::Linear(0.f, 0.f, 1.f, 1.f);
    float rotate_speed = 3.f;
    float start_offset = 100.f;
    Engine::Ref<Engine::Transform> StartTarget;
    Engine::Ref<Engine::Transform> FinishedTarget;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // Returns a key for RemovePlayEvent.
    int AddPlayEvent(std::function<void()> listener);
    void RemovePlayEvent(int key);

    // Missing transforms fall back to StartTarget / FinishedTarget; endAction may be empty.
    void PlayAnim(Engine::Transform* stargetTrans, Engine::Transform* endTrans, std::function<void()> endAction,
                  int count);

    int idleCoins() const { return static_cast<int>(_coinObjList.size()); }
    int coinsCreated() const { return created_; }
    // Coins made in each batch of the showers so far, in order (a read-out for tests).
    const std::vector<int>& batches() const { return batches_; }

private:
    struct Coin {
        float move_progress = 0.f;
        Engine::Ref<Engine::Transform> m_transform;
        Engine::Vector3 rotate_speed{0.f};
        Engine::Vector3 start_in{0.f};
        float WaitTime = 0.f;
        float PlayTime = 0.f;
    };

    Engine::IEnumerator IEPlay(Engine::Vector3 start, Engine::Vector3 end, int templateIndex, bool isRotate, int count,
                               std::function<void()> endAction);
    Coin MakeCoin(const Engine::Vector3& start, int templateIndex, bool isRotate);
    void ReturnCoin(Engine::GameObject* coin);
    void RaisePlayEvent();

    static inline Engine::RuntimeLocal<Engine::Ref<CoinAnimation>> instance_;
    std::deque<Engine::Ref<Engine::GameObject>> _coinObjList;
    struct Listener {
        int key;
        std::function<void()> fn;
    };
    std::vector<Listener> playEvent_;
    int lastKey_ = 0;
    int created_ = 0;
    std::vector<int> batches_;
};

}  // namespace TarnTools
