#include "game/ads/CoinFlight.hpp"
#include <algorithm>

namespace Wyrmpath {
using namespace Engine;

namespace {
float OutQuad(float t) { return t * (2.f - t); }
}  // namespace

void CoinFlight::Begin(Vector3 scatter, float scatterSeconds, float homeSeconds, std::function<void()> done) {
    from_ = transform()->localPosition();
    scatter_ = scatter;
    scatterSeconds_ = scatterSeconds;
    homeSeconds_ = homeSeconds;
    done_ = std::move(done);
    t_ = 0;
    leg_ = 0;
}

void CoinFlight::Update() {
    if (leg_ < 0) return;
    t_ += Time::deltaTime();
    float duration = leg_ == 0 ? scatterSeconds_ : homeSeconds_;
    float k = duration > 0 ? std::min(1.f, t_ / duration) : 1.f;
    Vector3 a = leg_ == 0 ? from_ : scatter_;
    Vector3 b = leg_ == 0 ? scatter_ : Vector3(0.f);
    transform()->SetLocalPosition(a + (b - a) * OutQuad(k));
    if (k < 1.f) return;
    t_ = 0;
    if (++leg_ < 2) return;
    leg_ = -1;
    auto done = std::move(done_);
    done_ = nullptr;
    if (done) done();
}

}  // namespace Wyrmpath
