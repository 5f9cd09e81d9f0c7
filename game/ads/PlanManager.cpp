#include "game/ads/PlanManager.hpp"
#include <memory>
#include "engine/io/SettingsStore.hpp"
#include "engine/io/WebRequest.hpp"
#include "engine/tween/Tween.hpp"
#include "game/ads/PeloraAdsManager.hpp"
#include "game/ads/PlanAnswer.hpp"
#include "game/audio/AudioManager.hpp"

using namespace Engine;
using Wyrmpath::PeloraAdsManager;

Engine::RuntimeLocal<Engine::Ref<PlanManager>> PlanManager::instance_;

void PlanManager::Awake() {
    instance_ = this;
    for (Ref<RewardPopup>* popup :
         {&_EnterExtend, &_CaptureScreens, &_RewardBox, &_Day7, &_Flop, &_Roulette, &_GameOnline, &_QuickClick})
        if (*popup) (*popup)->HidePopup();
    StartCoroutine(RequestOpenInfo());
}

void PlanManager::OnDestroy() {
    if (instance_->get() == this) instance_->reset();
}

IEnumerator PlanManager::RequestOpenInfo() {
    WebRequestOptions options;
    options.timeoutSeconds = requestTimeout;
    options.maxBodyBytes = kMaxPlanBody;
    WebRequest request(URL + PlanAPP_ID + "/OpenInfo.php", options);
    co_await request.Send();
    planAnswered_ = true;
    // An error status, and a request that got no answer at all (no connection, a time-out, a
    // body past its bound), are both a failed connection: logged as one, the table unchanged.
    if (request.result() != WebResult::Success) {
        Log::Message(" 连接错误：" + request.error());
        co_return;
    }
    // The body comes from outside: logged with its control characters escaped.
    const std::string& body = request.body();
    Log::Message("Web=" + Wyrmpath::TextForLog(body));
    auto r = Wyrmpath::ApplyPlanAnswer(body, MoreAD);
    if (r.badPiece) Log::Error("plan answer: piece " + std::to_string(*r.badPiece) + " is not a number");
}

bool PlanManager::GetMoreAd(int32_t _id) {
    if (_id < 0 || static_cast<size_t>(_id) >= MoreAD.size()) return false;
    if (MoreAD[_id] <= 0) return false;
    auto& store = SettingsStore::Get(runtime());
    std::string key = "MOREAD" + std::to_string(_id);
    if (!store.HasKey(key)) store.SetInt(key, 0);
    int count = store.GetInt(key);
    if (count >= MoreAD[_id]) return false;
    store.SetInt(key, count + 1);
    Log::Message("Video+++");
    return true;
}

void PlanManager::ShowChaping() { PeloraAdsManager::ShowChaPing(); }

void PlanManager::showVideo(std::function<void()>, std::function<void()>) { Log::Message("Video+++"); }

void PlanManager::ShareVideo(std::function<void()>) {}

void PlanManager::ClikButtonSound() {
    if (auto* audio = Wyrmpath::AudioManager::Instance()) audio->PlayAudio(Wyrmpath::EnumAudioType::Button);
}

void PlanManager::SetCapture() { StartCoroutine(CaptureScreenshot2()); }

IEnumerator PlanManager::CaptureScreenshot2() {
    co_await WaitForEndOfFrame();
    screenShot = Wyrmpath::CaptureScreenTexture();
}

void PlanManager::InitButtonImage(const Wyrmpath::PlanButton& _button) {
    if (!_button.image) return;
    if (AdType == ADTYPE::ButtonsAtOnce)
        _button.image->SetEnabled(true);
    else if (AdType == ADTYPE::ButtonsDelayed)
        _button.image->SetEnabled(false);
}

void PlanManager::DisplayButton(const Wyrmpath::PlanButton& _button) {
    if (AdType == ADTYPE::ButtonsAtOnce) {
        if (_button.object) _button.object->SetActive(true);
    } else if (AdType == ADTYPE::ButtonsDelayed) {
        StartCoroutine(ButtonVisible(_button, 2.f));
    }
}

IEnumerator PlanManager::ButtonVisible(Wyrmpath::PlanButton _button, float _DisplaySleep) {
    if (_button.object) _button.object->SetActive(false);
    co_await WaitForSeconds(_DisplaySleep);
    if (_button.object) _button.object->SetActive(true);
}

void PlanManager::CreateEffectGold(Transform* _starTran, std::function<void()> _action) {
    if (!_endTran || !_CoinTemplate || !_starTran) {
        if (_action) _action();
        return;
    }
    constexpr int kCoins = 10;
    // Shared by the coins of one burst; the last arrival runs the action.
    struct Burst {
        int arrived = 0;
        int total = 0;
        std::function<void()> action;
    };
    auto burst = std::make_shared<Burst>();
    burst->action = std::move(_action);
    Vector3 start = _starTran->position();
    std::vector<Ref<GameObject>> coins;
    for (int i = 0; i < kCoins; ++i) {
        GameObject* coin = Instantiate(_CoinTemplate, start, Quat::identity);
        if (coin) coins.emplace_back(coin);
    }
    // A template that builds nothing must not swallow the action.
    burst->total = static_cast<int>(coins.size());
    if (burst->total == 0) {
        if (burst->action) burst->action();
        return;
    }
    for (auto& self : coins) {
        Transform* t = self->transform();
        t->SetParent(_endTran.get(), true);
        float h = Random::Range(0, 10) < 5 ? -1.f : 1.f;
        float v = Random::Range(0, 10) < 5 ? -1.f : 1.f;
        int c = Random::Range(25, 160);
        int d = Random::Range(25, 160);
        Vector3 p = t->localPosition();
        Vector3 scatter(p.x + c * h, p.y + d * v, p.z);
        Tweens::Sequence()
            .Append(Tweens::LocalMove(t, scatter, Random::Range(0.2f, 0.6f)))
            .Append(Tweens::LocalMove(t, Vector3(0.f), 0.6f))
            .AppendCallback([self, burst] {
                if (self) Destroy(self.get());
                if (++burst->arrived == burst->total && burst->action) burst->action();
            });
    }
}
