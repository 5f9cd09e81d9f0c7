#include "content/ImpactContent.hpp"
#include <algorithm>
#include <cmath>
#include <cstdint>
#include "content/LevelContent.hpp"
#include "content/Shapes.hpp"
#include "content/SnakeBodyContent.hpp"
#include "engine/core/RuntimeLocal.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "engine/render/TextMesh3D.hpp"
#include "game/flow/CameraManager.hpp"
#include "game/flow/GameManager.hpp"
#include "game/flow/LevelManager.hpp"
#include "game/items/FinishArea.hpp"
#include "game/items/TowerItem.hpp"
#include "game/snake/PlayerController.hpp"
#include "game/snake/SkinController.hpp"
#include "game/snake/SnakeBodyTiling.hpp"
#include "game/snake/SnakeFracture.hpp"

namespace Wyrmpath::Content {
using namespace Engine;

namespace {

// A repeatable value in 0..1 from two integers: the looks of a burst vary, the run stays the
// same from one play to the next, and the level's random source is left alone.
float Hash01(uint32_t a, uint32_t b) {
    uint32_t h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u + (a << 6) + (a >> 2));
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return float(h & 0xFFFFFFu) / float(0x1000000);
}

float Smooth01(float t) {
    t = std::clamp(t, 0.f, 1.f);
    return t * t * (3.f - 2.f * t);
}

float DeltaTime(const Component& c) { return c.runtime().time().deltaTime; }

// A broken tower's piece. It leaves the break meeting nothing (the pieces start packed together,
// around the snake's body still on the tower), turns solid once clear of them and lands on the
// deck. Near the snake's head it holds still and meets nothing: the head is driven, and a knock
// from a piece would send it off its course. After `delay`, or once the snake is past it, it
// sinks away shrinking.
class FragmentSink : public Component {
public:
    float solidAfter = 0.15f, delay = 3.5f, shrink = 0.5f;
    static constexpr float kClearOfHead = 2.f;  // beyond the piece's own reach
    void Awake() override { SetSolid(false); }
    void Update() override {
        age_ += DeltaTime(*this);
        // Once the snake has run past it, a piece lies between the chase camera and the snake:
        // it goes at once.
        if (!sinking_ && age_ > 0.8f && head_)
            if (const Transform* h = head_.get(); h && transform()->position().z < h->position().z - 1.f)
                delay = std::min(delay, age_);
        if (age_ >= delay) Sink();
    }
    // Before every physics step: the head may close in by several units within one frame.
    void FixedUpdate() override {
        if (sinking_) return;
        // Solid from the top of its flight: clear of the deck it started on and of its neighbours.
        if (!solid_ && !held_ && (age_ < solidAfter || Rising())) return;
        const bool nearHead = NearHead();
        if (nearHead && !held_) {
            held_ = true;
            SetSolid(false);
            if (auto* rb = GetComponent<Rigidbody>()) rb->SetIsKinematic(true);
        } else if (!nearHead && (held_ || !solid_)) {
            if (held_)
                if (auto* rb = GetComponent<Rigidbody>()) rb->SetIsKinematic(false);
            held_ = false;
            SetSolid(true);
        }
    }

private:
    bool Rising() const {
        auto* rb = GetComponent<Rigidbody>();
        return rb && rb->velocity().y > 0.f;
    }
    bool NearHead() {
        if (!head_) {
            auto* pc = runtime().scene().FindObjectOfType<PlayerController>();
            if (!pc) return false;
            head_ = pc->transform();
        }
        const Transform* h = head_.get();
        if (!h) return false;
        if (reach_ < 0.f) {
            reach_ = kClearOfHead;
            if (auto* r = GetComponent<MeshRenderer>()) reach_ += glm::length(r->worldBounds().extents);
        }
        const Vector3 d = transform()->position() - h->position();
        return d.x * d.x + d.y * d.y + d.z * d.z < reach_ * reach_;
    }
    void SetSolid(bool solid) {
        solid_ = solid;
        for (Collider* c : gameObject()->GetComponents<Collider>()) c->SetEnabled(solid);
    }
    void Sink() {
        if (!sinking_) {
            sinking_ = true;
            base_ = transform()->localScale();
            SetSolid(false);
            if (held_)
                if (auto* rb = GetComponent<Rigidbody>()) rb->SetIsKinematic(false);
        }
        const float k = 1.f - Smooth01((age_ - delay) / shrink);
        transform()->SetLocalScale(base_ * std::max(k, 0.001f));
        if (age_ >= delay + shrink) Destroy(gameObject());
    }
    float age_ = 0.f, reach_ = -1.f;
    bool solid_ = false, held_ = false, sinking_ = false;
    Vector3 base_{1.f};
    Ref<Transform> head_;
};

// Seeds each burst; counted per runtime, so a run's bursts do not depend on runs before it.
RuntimeLocal<uint32_t> burstSerial;

}  // namespace

// ---- Debris ----

void Debris::Add(const std::shared_ptr<Mesh>& mesh, const std::shared_ptr<Material>& material, const Vector3& position,
                 const Vector3& velocity, const Vector3& spin, float size) {
    GameObject* go = AddShape(transform(), "Piece", mesh, material, position, Vector3(size * 2.f));
    if (auto* r = go->GetComponent<MeshRenderer>()) r->castShadows = false;
    Piece p;
    p.transform = go->transform();
    p.position = position;
    p.velocity = velocity;
    p.spin = spin;
    p.size = size;
    p.scale = Vector3(size * 2.f);
    pieces_.push_back(p);
}

void Debris::Step() {
    const Vector3 g(0.f, -9.81f, 0.f);
    for (Piece& p : pieces_) {
        p.velocity += g * kStep;
        p.position += p.velocity * kStep;
        p.euler += p.spin * kStep;
        const bool overDeck = std::fabs(p.position.x) < deckHalfWidth;
        // Only a piece coming down from above the deck lands; one already below it falls on.
        if (overDeck && p.velocity.y < 0.f && p.position.y < deckY + p.size && p.position.y > deckY - p.size) {
            p.position.y = deckY + p.size;
            p.velocity.y = -p.velocity.y * bounce;
            p.velocity.x *= 0.7f;
            p.velocity.z *= 0.7f;
            p.spin *= 0.6f;
        }
    }
}

void Debris::Place() {
    const float shrinkFrom = lifetime * 0.75f;
    const float k = age_ <= shrinkFrom ? 1.f : 1.f - Smooth01((float(age_) - shrinkFrom) / (lifetime - shrinkFrom));
    for (Piece& p : pieces_) {
        Transform* t = p.transform.get();
        if (!t) continue;
        t->SetLocalPosition(p.position);
        t->SetLocalRotation(Euler(p.euler.x, p.euler.y, p.euler.z));
        t->SetLocalScale(p.scale * std::max(k, 0.001f));
    }
}

void Debris::Update() {
    age_ += DeltaTime(*this);
    // Whole steps of a fixed size up to the age reached: the same steps at any frame time.
    const int due = static_cast<int>(std::floor(age_ / kStep + 1e-3));
    while (steps_ < due) {
        Step();
        ++steps_;
    }
    Place();
    if (age_ >= lifetime) Destroy(gameObject());
}

// ---- TimedLife ----

void TimedLife::Update() {
    age_ += DeltaTime(*this);
    if (age_ >= seconds) Destroy(gameObject());
}

// ---- FloatingPop ----

void FloatingPop::Start() {
    base_ = transform()->position();
    if (auto* label = GetComponent<TextMesh3D>()) {
        fill_ = label->color;
        outline_ = label->outlineColor;
    }
}

void FloatingPop::Update() {
    age_ += DeltaTime(*this);
    const float t = std::clamp(age_ / duration, 0.f, 1.f);
    // Pop: up from small past full size in 0.16 s, back to full size in the next 0.14 s.
    float s = 1.f;
    if (age_ < 0.16f)
        s = 0.4f + (peakScale - 0.4f) * Smooth01(age_ / 0.16f);
    else if (age_ < 0.3f)
        s = peakScale + (1.f - peakScale) * Smooth01((age_ - 0.16f) / 0.14f);
    transform()->SetLocalScale(Vector3(s));
    if (stay) {
        transform()->SetPosition(base_);
        return;
    }
    const float up = 1.f - (1.f - t) * (1.f - t);
    transform()->SetPosition(base_ + Vector3(0.f, rise * up, 0.f));
    const float alpha = t < 0.55f ? 1.f : 1.f - Smooth01((t - 0.55f) / 0.45f);
    if (auto* label = GetComponent<TextMesh3D>()) {
        label->color = Color(fill_.r, fill_.g, fill_.b, fill_.a * alpha);
        label->outlineColor = Color(outline_.r, outline_.g, outline_.b, outline_.a * alpha);
    }
    if (age_ >= duration) Destroy(gameObject());
}

// ---- SquashPulse ----

void SquashPulse::Play(float strength) {
    if (!playing_) base_ = transform()->localScale();
    playing_ = true;
    age_ = 0.f;
    strength_ = strength;
}

void SquashPulse::Update() {
    if (!playing_) return;
    age_ += DeltaTime(*this);
    if (age_ >= duration) {
        playing_ = false;
        transform()->SetLocalScale(base_);
        return;
    }
    // Wide and low first, then tall and thin, dying out: the volume roughly kept.
    const float s = strength_ * std::exp(-age_ * 6.f) * std::sin(2.f * Mathf::PI * frequency * age_);
    transform()->SetLocalScale(Vector3(base_.x * (1.f + s), base_.y * (1.f - s), base_.z * (1.f + s)));
}

// ---- flash ----

void PlayFlash(const Vector3& at, float scale) {
    const uint32_t serial = ++*burstSerial;
    GameObject* go = GameObject::Create("Flash");
    go->transform()->SetPosition(at);
    go->AddComponent<TimedLife>()->seconds = 1.f;
    // Built inactive: a particle system seeds itself when it wakes, and these take their own seeds.
    auto add = [&](const char* name) {
        GameObject* child = GameObject::Create(name, go->transform());
        child->SetActive(false);
        auto* ps = child->AddComponent<ParticleSystem>();
        ps->randomSeed = 1000u + serial * 2u + (name[0] == 'G' ? 0u : 1u);
        ps->looping = false;
        ps->rateOverTime = 0.f;
        ps->additive = true;
        ps->shape = ParticleShape::Sphere;
        return ps;
    };
    ParticleSystem* glow = add("Glow");
    glow->duration = 0.2f;
    glow->bursts.push_back({0.f, 3, 1, 0.1f});
    glow->shapeRadius = 0.1f * scale;
    glow->startSpeed = RandomRange(0.f, 0.2f);
    glow->startSize = RandomRange(1.8f * scale, 2.4f * scale);
    glow->startLifetime = RandomRange(0.14f, 0.2f);
    glow->sizeOverLifetimeEnd = 2.2f;
    glow->startColor = Color::White();
    glow->startColor2 = Color::Hex(0xFFF0B0);
    glow->colorOverLifetime.keys = {{0.f, Color::White()}, {1.f, Color(1, 1, 1, 0.f)}};
    ParticleSystem* sparks = add("Sparks");
    sparks->duration = 0.3f;
    sparks->bursts.push_back({0.f, 22, 1, 0.1f});
    sparks->shapeRadius = 0.3f * scale;
    sparks->startSpeed = RandomRange(4.f * scale, 9.f * scale);
    sparks->startSize = RandomRange(0.12f * scale, 0.26f * scale);
    sparks->startLifetime = RandomRange(0.25f, 0.5f);
    sparks->gravityModifier = 0.8f;
    sparks->startColor = Color::Hex(0xFFE46B);
    sparks->startColor2 = Color::White();
    sparks->colorOverLifetime.keys = {{0.f, Color::White()}, {1.f, Color(1, 0.6f, 0.2f, 0.f)}};
    for (int i = 0; i < go->transform()->childCount(); ++i) {
        GameObject* child = go->transform()->GetChild(i)->gameObject();
        child->SetActive(true);
        if (auto* ps = child->GetComponent<ParticleSystem>()) ps->Play();
    }
}

// ---- CutShow ----

void CutShow::Start() {
    if (auto* pc = GetComponent<PlayerController>()) subscription_ = pc->onBodyCut.Add([this](int id) { OnCut(id); });
}

std::shared_ptr<Material> CutShow::BodyMaterial() const {
    auto* pc = GetComponent<PlayerController>();
    if (pc && pc->Spline)
        if (auto* tiling = pc->Spline->gameObject()->GetComponentInChildren<SnakeBodyTiling>(true))
            if (tiling->Material) return tiling->Material;
    return std::make_shared<Material>("CutPiece", Color::Hex(0x35E0A1));
}

void CutShow::OnCut(int pieceId) {
    auto* pc = GetComponent<PlayerController>();
    if (!pc) return;
    const int count = pc->segmentCount();
    // The floor's segments stay with the snake; the rest from the hit piece back fly off.
    const int from = std::max(pieceId, 4);
    std::vector<Vector3> points;
    for (int i = from; i < count; ++i)
        if (Transform* t = pc->wayPoints()[static_cast<size_t>(i)].Trans.get()) points.push_back(t->position());
    Vector3 cutAt = transform()->position();
    if (pieceId >= 0 && pieceId < count)
        if (Transform* t = pc->wayPoints()[static_cast<size_t>(pieceId)].Trans.get()) cutAt = t->position();
    Scatter(points, cutAt + Vector3(0.f, kBodyRadius, 0.f), 1.2f);
    cutThisFrame_ = true;
}

void CutShow::Scatter(const std::vector<Vector3>& points, const Vector3& cutAt, float flash) {
    const uint32_t serial = ++*burstSerial;
    ++bursts_;
    if (flash > 0.f) PlayFlash(cutAt, flash);
    GameObject* go = GameObject::Create("CutDebris");
    auto* debris = go->AddComponent<Debris>();
    debris->deckHalfWidth = kTrackHalfWidth;
    debris->lifetime = 1.7f;
    const auto material = BodyMaterial();
    // Long tails: at most 40 beads, spread along the cut part.
    const size_t n = points.size();
    const size_t shown = std::min<size_t>(n, 40);
    for (size_t k = 0; k < shown; ++k) {
        const size_t i = shown < n ? k * n / shown : k;
        const uint32_t id = static_cast<uint32_t>(k);
        const Vector3 p = points[i] + Vector3(0.f, kBodyRadius, 0.f);
        // Outward from the body's line and up; the first beads, nearest the blade, fly hardest.
        const float near = 1.f - float(k) / float(std::max<size_t>(shown, 1));
        const float side = Hash01(serial, id * 4 + 0) < 0.5f ? -1.f : 1.f;
        const Vector3 v(side * (1.5f + 3.5f * Hash01(serial, id * 4 + 1)),
                        3.f + 3.5f * Hash01(serial, id * 4 + 2) + 2.f * near,
                        -1.f + 3.f * (Hash01(serial, id * 4 + 3) - 0.5f));
        const Vector3 spin(360.f * Hash01(serial, id + 101), 540.f * Hash01(serial, id + 202), 300.f);
        debris->Add(pieceMesh, material, p, v, spin, kBodyRadius * (0.85f + 0.25f * Hash01(serial, id + 303)));
    }
    // Chips at the cut itself, so even a hit on the head throws something.
    for (uint32_t c = 0; c < 12; ++c) {
        const float a = (float(c) / 12.f + Hash01(serial, c + 404) * 0.1f) * 2.f * Mathf::PI;
        const Vector3 v(std::cos(a) * 5.f, 4.5f + 2.5f * Hash01(serial, c + 505), std::sin(a) * 4.f);
        debris->Add(pieceMesh, material, cutAt, v, Vector3(500.f, 200.f, 0.f), kBodyRadius * 0.45f);
    }
}

void CutShow::LateUpdate() {
    const int state = static_cast<int>(*GameManager::GameState);
    const int fail = static_cast<int>(EnumGameState::Fail);
    // Death, by a cut into the first segments, a hit on the head or a climb that ran out of
    // length: what is left of the body bursts into pieces and the snake is gone from view until
    // a revive or the next level.
    if (state == fail && lastState_ != fail) {
        std::vector<Vector3> points;
        if (auto* pc = GetComponent<PlayerController>())
            for (const NodePoint& n : pc->wayPoints())
                if (Transform* t = n.Trans.get()) points.push_back(t->position());
        Scatter(points, transform()->position() + Vector3(0.f, kBodyRadius + 0.2f, 0.f), cutThisFrame_ ? 0.f : 1.8f);
        SetSnakeShown(false);
    } else if (state != fail && lastState_ == fail) {
        SetSnakeShown(true);
    }
    lastState_ = state;
    cutThisFrame_ = false;
}

void CutShow::SetSnakeShown(bool shown) {
    if (shown) {
        for (auto& r : hidden_)
            if (MeshRenderer* m = r.get()) m->SetEnabled(true);
        hidden_.clear();
        return;
    }
    std::vector<Transform*> roots;
    auto* pc = GetComponent<PlayerController>();
    if (pc && pc->Spline) roots.push_back(pc->Spline->transform());
    if (auto* skin = GetComponent<SkinController>()) {
        roots.push_back(skin->HeadModelTrans.get());
        roots.push_back(skin->TarilModelTrans.get());
    }
    for (Transform* root : roots) {
        if (!root) continue;
        for (MeshRenderer* m : root->gameObject()->GetComponentsInChildren<MeshRenderer>(true))
            if (m->enabled()) {
                m->SetEnabled(false);
                hidden_.push_back(Ref<MeshRenderer>(m));
            }
    }
}

// ---- PadHighlight ----

void PadHighlight::LateUpdate() {
    const EnumGameState state = GameManager::GameState;
    auto* fa = GetComponent<FinishArea>();
    LevelManager* lm = LevelManager::Instance();
    if (state == EnumGameState::InitLevel) {
        if (shown_ || !running_.empty() || core_) Restore();
        shown_ = false;
        showAge_ = 0.f;
        return;
    }
    if (!fa || !lm || !lm->PlayerController) return;
    PlayerController* pc = lm->PlayerController.get();
    const float dt = runtime().time().deltaTime;
    Transform* column = fa->DownGO ? fa->DownGO->transform()->Find("Shaft/FinishNumList") : nullptr;
    if (fa->FinishType == FinishType::Down && column && !shown_ &&
        (state == EnumGameState::MoveToFinishPoint || state == EnumGameState::EndShow)) {
        showAge_ += dt;
        RunLights(column, showAge_);
    }
    if (coreAge_ >= 0.f && core_) {
        coreAge_ += dt;
        const float k = std::clamp(coreAge_ / kRise, 0.f, 1.f);
        const float e = 1.f - (1.f - k) * (1.f - k);
        if (Transform* c = core_->transform()) {
            const Vector3 s = c->localScale();
            const float h = fa->TowerItem ? fa->TowerItem->transform()->Find("Crown")->localPosition().y - 0.3f : s.y;
            c->SetLocalScale({s.x, std::max(0.01f, h * e), s.z});
            c->SetLocalPosition({0.f, h * e * 0.5f, 0.f});
        }
    }
    if (shown_ || state != EnumGameState::Win) return;
    shown_ = true;
    const int paid = pc->GetLength();
    const Vector3 head = pc->transform()->position();
    if (fa->FinishType == FinishType::Tower && fa->TowerItem) {
        if (Transform* core = fa->TowerItem->transform()->Find("Core")) {
            core_ = core->gameObject();
            core_->SetActive(true);
            coreAge_ = 0.f;
        }
        Pop(head + Vector3(0.f, 1.9f, 0.f), paid, Vector3(0.f));
        return;
    }
    if (fa->FinishType != FinishType::Down || !column) return;
    for (auto& [r, m] : running_)
        if (MeshRenderer* mr = r.get()) mr->SetMaterial(m);
    running_.clear();
    GameObject* best = nullptr;
    float bestGap = 1e9f;
    for (int i = 0; i < column->childCount(); ++i) {
        Transform* pad = column->GetChild(i);
        if (!pad->gameObject()->activeInHierarchy()) continue;
        const float gap = std::fabs(pad->position().y - head.y);
        if (gap < bestGap) {
            bestGap = gap;
            best = pad->gameObject();
        }
    }
    if (best) Light(best, paid);
}

void PadHighlight::RunLights(Transform* column, float t) {
    const int n = column->childCount();
    // Down the shaft from its mouth, a pad every hundredth of a second, in waves.
    for (int i = 0; i < n; ++i) {
        Transform* plate = column->GetChild(i)->Find("Plate");
        auto* r = plate ? plate->gameObject()->GetComponent<MeshRenderer>() : nullptr;
        if (!r || !r->material()) continue;
        auto it = std::find_if(running_.begin(), running_.end(), [r](const auto& e) { return e.first.get() == r; });
        if (it == running_.end()) {
            running_.push_back({Ref<MeshRenderer>(r), r->material()});
            r->SetMaterial(std::make_shared<Material>(*r->material()));
            it = running_.end() - 1;
        }
        const float phase = t * 7.f - float(i) * 0.55f;
        const float wave = std::pow(std::max(0.f, std::sin(phase)), 6.f);
        const Color base = it->second->emission;
        auto m = std::const_pointer_cast<Material>(r->material());
        m->emission = Color(base.r + 0.55f * wave, base.g + 0.42f * wave, base.b + 0.1f * wave, 0.f);
    }
}

void PadHighlight::Light(GameObject* pad, int paid) {
    lit_ = pad;
    if (Transform* plate = pad->transform()->Find("Plate"))
        if (auto* r = plate->gameObject()->GetComponent<MeshRenderer>()) {
            original_ = r->material();
            if (!glow_) {
                glow_ = std::make_shared<Material>("PadLit", Color::Hex(0xFFD23A));
                glow_->emission = Color(0.55f, 0.42f, 0.08f, 0.f);
            }
            r->SetMaterial(glow_);
        }
    // Just under the resting head, a little towards the finish camera's side: the amount the win
    // pays (the pad's own number stays on the pad).
    Vector3 at = pad->transform()->position();
    if (LevelManager* lm = LevelManager::Instance(); lm && lm->PlayerController) {
        const Vector3 head = lm->PlayerController->transform()->position();
        at = Vector3(head.x + 1.1f, head.y - 1.7f, head.z + 0.6f);
    }
    Pop(at, paid, Vector3(0.f));
}

void PadHighlight::Pop(const Vector3& at, int paid, const Vector3&) {
    GameObject* go = GameObject::Create("PadScore");
    go->transform()->SetPosition(at);
    auto* label = go->AddComponent<TextMesh3D>();
    label->text = "+" + std::to_string(paid);
    label->characterSize = 1.1f;
    label->color = Color::Hex(0xFFD23A);
    label->outlineColor = Color::Hex(0x3A1E00);
    label->outlineWidth = 0.14f;
    label->faceCamera = true;
    auto* pop = go->AddComponent<FloatingPop>();
    pop->stay = true;
    pop->peakScale = 1.5f;
    label_ = go;
}

void PadHighlight::Restore() {
    for (auto& [r, m] : running_)
        if (MeshRenderer* mr = r.get()) mr->SetMaterial(m);
    running_.clear();
    if (GameObject* pad = lit_.get())
        if (Transform* plate = pad->transform()->Find("Plate"))
            if (auto* r = plate->gameObject()->GetComponent<MeshRenderer>(); r && original_) r->SetMaterial(original_);
    if (label_) Destroy(label_.get());
    if (GameObject* core = core_.get()) core->SetActive(false);
    core_.reset();
    coreAge_ = -1.f;
    lit_.reset();
    label_.reset();
    original_.reset();
}

// ---- ConfettiShower ----

void ConfettiShower::Build(int count, const std::vector<std::shared_ptr<Material>>& colours) {
    auto paper = Mesh::Box();
    for (int i = 0; i < count; ++i) {
        const uint32_t id = static_cast<uint32_t>(i);
        Flake f;
        // In the finish camera's frame (this object sits 6.1 ahead of it): near and far pieces,
        // the spread widening with the distance as the view does.
        const float z = -3.f + 10.f * Hash01(7u, id * 3 + 0);
        const float halfWidth = 0.36f * (z + 6.13f);
        f.start = {halfWidth * (2.f * Hash01(7u, id * 3 + 1) - 1.f), -4.f + 7.f * Hash01(7u, id * 3 + 2), z};
        f.spin = {180.f + 360.f * Hash01(8u, id), 90.f + 270.f * Hash01(9u, id), 120.f * Hash01(10u, id)};
        f.phase = {360.f * Hash01(11u, id), 360.f * Hash01(12u, id), 6.283f * Hash01(13u, id)};
        f.fall = 1.3f + 1.1f * Hash01(14u, id);
        f.sway = 0.25f + 0.35f * Hash01(15u, id);
        const auto& m = colours[static_cast<size_t>(i) % colours.size()];
        const float w = 0.18f + 0.08f * Hash01(16u, id);
        GameObject* go = AddShape(transform(), "Flake", paper, m, f.start, {w, w * 1.6f, 0.015f});
        if (auto* r = go->GetComponent<MeshRenderer>()) r->castShadows = false;
        f.transform = go->transform();
        flakes_.push_back(f);
    }
}

void ConfettiShower::OnEnable() {
    age_ = 0.f;
    Place();
}

void ConfettiShower::Update() {
    age_ += DeltaTime(*this);
    Place();
}

void ConfettiShower::Place() {
    const float top = 3.f;
    for (const Flake& f : flakes_) {
        Transform* t = f.transform.get();
        if (!t) continue;
        const float dropped = std::fmod(top - f.start.y + f.fall * age_, span);
        const float w = 2.f * Mathf::PI * 0.7f * age_ + f.phase.z;
        t->SetLocalPosition({f.start.x + f.sway * std::sin(w), top - dropped, f.start.z + 0.5f * f.sway * std::cos(w)});
        t->SetLocalRotation(Euler(f.phase.x + f.spin.x * age_, f.phase.y + f.spin.y * age_, f.spin.z * age_));
    }
}

// ---- tower break ----

void BurstTowerFragments(SnakeFracture& fracture) {
    if (!fracture.fragmentRoot) return;
    Transform* root = fracture.fragmentRoot->transform();
    Bounds b;
    if (auto* r = fracture.GetComponent<MeshRenderer>()) b = r->worldBounds();
    const Vector3 centre = b.center;
    const Vector3 ext = Vector3(std::max(b.extents.x, 0.5f), std::max(b.extents.y, 0.5f), std::max(b.extents.z, 0.5f));
    for (int i = 0; i < root->childCount(); ++i) {
        Transform* piece = root->GetChild(i);
        auto* body = piece->gameObject()->GetComponent<Rigidbody>();
        if (!body) continue;
        const uint32_t id = static_cast<uint32_t>(i);
        const Vector3 d = piece->position() - centre;
        const float nx = std::clamp(d.x / ext.x, -1.f, 1.f);
        const float up = std::clamp(d.y / ext.y * 0.5f + 0.5f, 0.f, 1.f);  // 0 at the foot, 1 at the top
        float side = nx < 0.f ? -1.f : 1.f;
        if (std::fabs(nx) < 0.08f) side = (i % 2) ? -1.f : 1.f;
        // Out over the sides and up, and only a little forward: the upper pieces fly off the
        // track altogether, the foot tumbles a little way round the tower's place, and the track
        // ahead, where the next walls come into view, stays clear.
        body->SetVelocity({side * (0.6f + (3.f + 3.f * std::fabs(nx)) * up + 1.2f * up * Hash01(21u, id)),
                           3.f + 2.5f * up + Hash01(22u, id), 0.3f + 1.2f * Hash01(23u, id)});
        // Degrees per second.
        body->SetAngularVelocity({200.f + 250.f * Hash01(24u, id), 180.f * (Hash01(25u, id) - 0.5f),
                                  -side * (150.f + 200.f * Hash01(26u, id))});
        // Moved by the physics steps: drawn between them.
        piece->SetInterpolated(true);
        auto* sink = piece->gameObject()->AddComponent<FragmentSink>();
        sink->delay = 3.5f + Hash01(27u, id);
    }
    if (auto* cm = CameraManager::Instance()) cm->ShakeScreen({0.35f, 1.f}, 0.28f);
}

}  // namespace Wyrmpath::Content
