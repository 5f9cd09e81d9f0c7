#include "toolkit/ui/CoinAnimation.hpp"
#include <algorithm>
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"

namespace TarnTools {
using namespace Engine;

void CoinAnimation::Awake() {
    if (!instance_->get()) instance_ = this;
}

void CoinAnimation::Start() {
    if (GameObject* layer = AnimGO.get()) layer->SetActive(false);
}

void CoinAnimation::OnDestroy() {
    if (instance_->get() == this) instance_->reset();
}

int CoinAnimation::AddPlayEvent(std::function<void()> listener) {
    playEvent_.push_back({++lastKey_, std::move(listener)});
    return lastKey_;
}

void CoinAnimation::RemovePlayEvent(int key) {
    std::erase_if(playEvent_, [key](const Listener& l) { return l.key == key; });
}

void CoinAnimation::RaisePlayEvent() {
    // A copy, so a listener may add or remove listeners while it runs.
    const std::vector<Listener> listeners = playEvent_;
    for (const Listener& l : listeners)
        if (l.fn) l.fn();
}

void CoinAnimation::PlayAnim(Transform* stargetTrans, Transform* endTrans, std::function<void()> endAction, int count) {
    Transform* from = stargetTrans ? stargetTrans : StartTarget.get();
    Transform* to = endTrans ? endTrans : FinishedTarget.get();
    if (!from || !to) {
        Log::Error("CoinAnimation: no start or end point");
        return;
    }
    StartCoroutine(IEPlay(from->position(), to->position(), 0, true, count, std::move(endAction)));
}

IEnumerator CoinAnimation::IEPlay(Vector3 start, Vector3 end, int templateIndex, bool isRotate, int count,
                                  std::function<void()> endAction) {
    RaisePlayEvent();
    if (GameObject* layer = AnimGO.get()) layer->SetActive(true);
    std::vector<Coin> coins;
    float batchTimer = 0.f;
    int made = 0;
    bool firstPending = true;
    for (;;) {
        const float dt = Time::deltaTime();
        if (made < count && batchTimer <= 0.f) {
            const int batch = (count - made) / 2 + 1;
            batches_.push_back(batch);
            for (int i = 0; i < batch; ++i) {
                coins.push_back(MakeCoin(start, templateIndex, isRotate));
                ++made;
            }
            batchTimer = GenerateTime;
        } else {
            batchTimer -= dt;
        }
        for (int i = static_cast<int>(coins.size()) - 1; i >= 0; --i) {
            Coin& c = coins[size_t(i)];
            Transform* t = c.m_transform.get();
            if (!t) {
                coins.erase(coins.begin() + i);
                continue;
            }
            t->Rotate(c.rotate_speed * dt);
            if (c.WaitTime > 0.f) {
                c.WaitTime -= dt;
                continue;
            }
            const float k = std::clamp(move_speed_curve.Evaluate(c.move_progress), 0.f, 1.f);
            t->SetPosition(c.start_in + (end - c.start_in) * k);
            c.move_progress = MoveTime > 0.f ? c.PlayTime / MoveTime : 1.f;
            c.PlayTime += dt;
            if (c.move_progress >= 1.f) {
                GameObject* go = t->gameObject();
                coins.erase(coins.begin() + i);
                ReturnCoin(go);
                if (firstPending) {
                    firstPending = false;
                    if (endAction) endAction();
                }
            }
        }
        if (made >= count && coins.empty()) {
            if (GameObject* layer = AnimGO.get()) layer->SetActive(false);
            co_return;
        }
        co_await WaitForNextFrame();
    }
}

CoinAnimation::Coin CoinAnimation::MakeCoin(const Vector3& start, int templateIndex, bool isRotate) {
    GameObject* go = nullptr;
    while (!go && !_coinObjList.empty()) {
        go = _coinObjList.front().get();
        _coinObjList.pop_front();
    }
    if (!go) {
        const Prefab tpl = templateIndex < static_cast<int>(coin_template.size()) ? coin_template[size_t(templateIndex)]
                                                                                  : nullptr;
        if (tpl) {
            go = Instantiate(tpl);
        } else {
            Log::Error("CoinAnimation: no coin template");
            go = GameObject::Create("Coin");
        }
        ++created_;
    }
    Coin c;
    Transform* t = go->transform();
    if (isRotate) {
        c.rotate_speed = Vector3(Random::Range(0.f, 360.f), Random::Range(0.f, 360.f), Random::Range(0.f, 360.f)) *
                         rotate_speed;
        t->SetRotation(Euler(Random::Range(0.f, 360.f), Random::Range(0.f, 360.f), Random::Range(0.f, 360.f)));
    }
    go->SetActive(true);
    if (GameObject* layer = AnimGO.get()) t->SetParent(layer->transform(), true);
    t->SetLocalScale(Vector3(1.f));
    c.start_in = start + Vector3(Random::Range(-start_offset, start_offset), Random::Range(-start_offset, start_offset),
                                 Random::Range(-start_offset, start_offset));
    t->SetPosition(c.start_in);
    c.WaitTime = Random::Range(0.f, 0.5f);
    c.PlayTime = 0.f;
    c.move_progress = 0.f;
    c.m_transform = t;
    return c;
}

void CoinAnimation::ReturnCoin(GameObject* coin) {
    _coinObjList.push_back(coin);
    coin->SetActive(false);
}

}  // namespace TarnTools
