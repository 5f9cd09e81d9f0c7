#include "engine/core/Transform.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/core/Scene.hpp"

namespace Engine {

namespace {
// Grows whenever a draw pose is made or dropped or a parent changes: which transform's pose
// carries another may have changed.
uint64_t g_posedEpoch = 1;
// Grows with the above and whenever a pose is sampled: a drawn placement may have changed
// without a new world version.
uint64_t g_drawEpoch = 1;
void PosesMadeOrDropped() {
    ++g_posedEpoch;
    ++g_drawEpoch;
}
}  // namespace

void Transform::MarkDirty() {
    // A stale node's subtree is stale too, so the walk can stop there.
    if (dirty_) return;
    dirty_ = true;
    ++version_;
    OnTransformChanged();
    for (auto& ch : gameObject()->children()) ch->transform()->MarkDirty();
}

void Transform::Refresh() const {
    if (!dirty_) return;
    Matrix4x4 local = TRS(localPosition_, localRotation_, localScale_);
    if (Transform* p = parent()) {
        p->Refresh();
        world_ = p->world_ * local;
        worldRotation_ = p->worldRotation_ * localRotation_;
    } else {
        world_ = local;
        worldRotation_ = localRotation_;
    }
    dirty_ = false;
}

void Transform::SetLocalPosition(const Vector3& p) {
    localPosition_ = p;
    MarkDirty();
}
void Transform::SetLocalRotation(const Quaternion& q) {
    localRotation_ = glm::normalize(q);
    MarkDirty();
}
void Transform::SetLocalScale(const Vector3& s) {
    localScale_ = s;
    MarkDirty();
}
void Transform::SetLocalPositionAndRotation(const Vector3& p, const Quaternion& q) {
    localPosition_ = p;
    localRotation_ = glm::normalize(q);
    MarkDirty();
}
Vector3 Transform::localEulerAngles() const { return EulerAngles(localRotation_); }
void Transform::SetLocalEulerAngles(const Vector3& d) { SetLocalRotation(Euler(d)); }

Vector3 Transform::position() const {
    Refresh();
    return Vector3(world_[3]);
}
Quaternion Transform::rotation() const {
    Refresh();
    return worldRotation_;
}
Vector3 Transform::eulerAngles() const { return EulerAngles(rotation()); }
Vector3 Transform::lossyScale() const {
    Vector3 s = localScale_;
    for (Transform* p = parent(); p; p = p->parent()) s *= p->localScale_;
    return s;
}

void Transform::SetPosition(const Vector3& p) {
    Transform* par = parent();
    localPosition_ = par ? par->InverseTransformPoint(p) : p;
    MarkDirty();
}
void Transform::SetRotation(const Quaternion& q) {
    Transform* par = parent();
    localRotation_ = glm::normalize(par ? glm::inverse(par->rotation()) * q : q);
    MarkDirty();
}
void Transform::SetEulerAngles(const Vector3& d) { SetRotation(Euler(d)); }
void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
    SetPosition(p);
    SetRotation(q);
}

Vector3 Transform::forward() const { return rotation() * Vec3::forward; }
Vector3 Transform::right() const { return rotation() * Vec3::right; }
Vector3 Transform::up() const { return rotation() * Vec3::up; }
void Transform::SetForward(const Vector3& f) { SetRotation(LookRotation(f, Vec3::up)); }
void Transform::SetUp(const Vector3& u) { SetRotation(FromToRotation(up(), u) * rotation()); }

void Transform::Translate(const Vector3& d, Space space) {
    if (space == Space::World)
        SetPosition(position() + d);
    else
        SetPosition(position() + TransformDirection(d));
}

void Transform::Rotate(const Vector3& e, Space space) {
    Quaternion q = Euler(e);
    if (space == Space::Self)
        SetLocalRotation(localRotation_ * q);
    else
        SetRotation(q * rotation());
}

void Transform::RotateAround(const Vector3& point, const Vector3& axis, float degrees) {
    Quaternion q = AngleAxis(degrees, axis);
    SetPosition(point + q * (position() - point));
    SetRotation(q * rotation());
}

void Transform::LookAt(const Vector3& p, const Vector3& worldUp) {
    Vector3 d = p - position();
    if (glm::length(d) < 1e-6f) return;
    SetRotation(LookRotation(d, worldUp));
}
void Transform::LookAt(const Transform& t, const Vector3& worldUp) { LookAt(t.position(), worldUp); }

Vector3 Transform::TransformPoint(const Vector3& p) const {
    Refresh();
    return Vector3(world_ * Vector4(p, 1.f));
}
Vector3 Transform::InverseTransformPoint(const Vector3& p) const {
    Refresh();
    return Vector3(glm::inverse(world_) * Vector4(p, 1.f));
}
Vector3 Transform::TransformDirection(const Vector3& d) const { return rotation() * d; }
Vector3 Transform::InverseTransformDirection(const Vector3& d) const { return glm::inverse(rotation()) * d; }
Vector3 Transform::TransformVector(const Vector3& v) const {
    Refresh();
    return Vector3(world_ * Vector4(v, 0.f));
}
Vector3 Transform::InverseTransformVector(const Vector3& v) const {
    Refresh();
    return Vector3(glm::inverse(world_) * Vector4(v, 0.f));
}
const Matrix4x4& Transform::localToWorldMatrix() const {
    Refresh();
    return world_;
}
Matrix4x4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

Transform* Transform::parent() const {
    GameObject* p = gameObject()->parentObject();
    return p ? p->transform() : nullptr;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    GameObject* g = gameObject();
    GameObject* newP = newParent ? newParent->gameObject() : nullptr;
    if (newP == g->parent_) return;
    if (newParent && newParent->IsChildOf(*this)) {
        Log::Error("SetParent: '" + g->name() + "' cannot become a child of its own descendant");
        return;
    }
    Vector3 wp{}, ws{};
    Quaternion wr{};
    if (worldPositionStays) {
        wp = position();
        wr = rotation();
        ws = lossyScale();
    }
    Scene* scene = g->scene();
    auto& from = g->parent_ ? g->parent_->children_ : scene->roots_;
    std::unique_ptr<GameObject> holder;
    for (auto it = from.begin(); it != from.end(); ++it)
        if (it->get() == g) {
            holder = std::move(*it);
            from.erase(it);
            break;
        }
    auto& to = newP ? newP->children_ : scene->roots_;
    to.push_back(std::move(holder));
    scene->TouchStructure();
    g->parent_ = newP;
    if (worldPositionStays) {
        if (newParent) {
            localPosition_ = newParent->InverseTransformPoint(wp);
            localRotation_ = glm::normalize(glm::inverse(newParent->rotation()) * wr);
            Vector3 ps = newParent->lossyScale();
            auto div = [](float a, float b) { return std::fabs(b) > 1e-12f ? a / b : a; };
            localScale_ = {div(ws.x, ps.x), div(ws.y, ps.y), div(ws.z, ps.z)};
        } else {
            localPosition_ = wp;
            localRotation_ = wr;
            localScale_ = ws;
        }
    }
    dirty_ = false;  // force the walk: the whole subtree's world values changed
    MarkDirty();
    PosesMadeOrDropped();
    OnParentChanged();
    scene->Activate(g);
}

int Transform::childCount() const { return static_cast<int>(gameObject()->children().size()); }

Transform* Transform::GetChild(int i) const {
    auto& ch = gameObject()->children();
    if (i < 0 || i >= static_cast<int>(ch.size())) return nullptr;
    return ch[i]->transform();
}

Transform* Transform::Find(std::string_view path) const {
    const Transform* cur = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        Transform* next = nullptr;
        for (auto& ch : cur->gameObject()->children())
            if (ch->name() == part && !ch->goingHere()) {
                next = ch->transform();
                break;
            }
        if (!next) return nullptr;
        cur = next;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return const_cast<Transform*>(cur);
}

int Transform::GetSiblingIndex() const {
    GameObject* g = gameObject();
    auto& list = g->parent_ ? g->parent_->children_ : g->scene()->roots_;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == g) return static_cast<int>(i);
    return -1;
}

void Transform::SetSiblingIndex(int index) {
    GameObject* g = gameObject();
    auto& list = g->parent_ ? g->parent_->children_ : g->scene()->roots_;
    int cur = GetSiblingIndex();
    if (cur < 0) return;
    int n = static_cast<int>(list.size());
    index = std::clamp(index, 0, n - 1);
    if (index == cur) return;
    g->scene()->TouchStructure();
    auto holder = std::move(list[cur]);
    list.erase(list.begin() + cur);
    list.insert(list.begin() + index, std::move(holder));
}
void Transform::SetAsFirstSibling() { SetSiblingIndex(0); }
void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent())
        if (t == &other) return true;
    return false;
}

Transform* Transform::root() const {
    const Transform* t = this;
    while (t->parent()) t = t->parent();
    return const_cast<Transform*>(t);
}

std::string Transform::Path() const {
    std::string path = gameObject()->name();
    for (Transform* p = parent(); p; p = p->parent()) path = p->gameObject()->name() + "/" + path;
    return path;
}

}  // namespace Engine

// ---- drawn placement ----

namespace Engine {

namespace {
// Transforms with a draw pose in any runtime: none, and the drawn matrix is the plain one at once.
int g_drawPoses = 0;
// Further than this within one step is a jump, not a motion: drawn where it lands.
constexpr float kMaxGlide = 3.f;

bool NearPosition(const Vector3& a, const Vector3& b) {
    const Vector3 d = glm::abs(a - b);
    return d.x < 1e-4f && d.y < 1e-4f && d.z < 1e-4f;
}
bool NearRotation(const Quaternion& a, const Quaternion& b) { return std::fabs(glm::dot(a, b)) > 1.f - 1e-6f; }
}  // namespace

Transform::~Transform() {
    if (drawPose_) {
        --g_drawPoses;
        PosesMadeOrDropped();
    }
}

void Transform::SetInterpolated(bool on) {
    if (on == interpolated()) return;
    PosesMadeOrDropped();
    if (on) {
        drawPose_ = std::make_unique<DrawPose>();
        ++g_drawPoses;
        if (GameObject* g = gameObject())
            if (Scene* s = g->scene()) s->interpolated_.emplace_back(this);
    } else {
        drawPose_.reset();
        --g_drawPoses;
    }
}

void Transform::DrawPose::Record(double time, const Vector3& p, const Quaternion& r) {
    if (count > 0 && samples[newest].time >= time) {
        samples[newest] = {samples[newest].time, p, r};  // moved again at the same moment
        return;
    }
    newest = (newest + 1) % kSamples;
    samples[newest] = {time, p, r};
    count = std::min(count + 1, kSamples);
}

double Transform::LastFrameTime() const {
    const TimeState& t = gameObject()->scene()->runtime().time();
    return t.time - double(t.deltaTime);
}

void Transform::SampleStep(double time, bool beforeStep) {
    ++g_drawEpoch;
    DrawPose& d = *drawPose_;
    const bool same = d.count > 0 && d.At(0).position == localPosition_ && d.At(0).rotation == localRotation_;
    if (!beforeStep) {
        if (!same) d.Record(time, localPosition_, localRotation_);  // moved in the step
        return;
    }
    if (!same) {
        // Moved between steps and not drawn since.
        d.Record(time, localPosition_, localRotation_);
    } else if (d.At(0).time < time && d.At(0).time < LastFrameTime() - 1e-9) {
        // Still where it was, and not drawn moving in the last frame: it rested until now, so a
        // move from here starts from here and now.
        const bool resting = d.count > 1 && d.At(1).position == localPosition_ && d.At(1).rotation == localRotation_;
        if (resting)
            d.samples[d.newest].time = time;
        else
            d.Record(time, localPosition_, localRotation_);
    }
}

bool Transform::DrawnLocal(Vector3& position, Quaternion& rotation) const {
    DrawPose& d = *drawPose_;
    const TimeState& time = gameObject()->scene()->runtime().time();
    // Moved since the last sample (between steps): a sample now.
    if (d.count == 0 || !NearPosition(localPosition_, d.At(0).position) || !NearRotation(localRotation_, d.At(0).rotation))
        d.Record(time.time, localPosition_, localRotation_);
    const double at = time.time - double(time.fixedDeltaTime);
    int i = 0;
    while (i + 1 < d.count && d.At(i).time > at) ++i;
    const DrawPose::Sample& older = d.At(i);
    if (i == 0 || older.time > at) {
        // Past the newest sample, or before the oldest kept.
        position = older.position;
        rotation = older.rotation;
    } else {
        const DrawPose::Sample& newer = d.At(i - 1);
        if (Distance(older.position, newer.position) > kMaxGlide) {
            position = newer.position;
            rotation = newer.rotation;
        } else {
            const double span = newer.time - older.time;
            const float k = span > 1e-9 ? float(std::clamp((at - older.time) / span, 0.0, 1.0)) : 1.f;
            position = glm::mix(older.position, newer.position, k);
            rotation = Slerp(older.rotation, newer.rotation, k);
        }
    }
    return !(NearPosition(position, localPosition_) && NearRotation(rotation, localRotation_));
}

const Transform::DrawPose& Transform::Correction() const {
    DrawPose& d = *drawPose_;
    const Matrix4x4& world = localToWorldMatrix();  // settles the version first
    const TimeState& time = gameObject()->scene()->runtime().time();
    if (d.frame == time.frameCount && d.step == time.fixedStepCount && d.version == version_) return d;
    d.frame = time.frameCount;
    d.step = time.fixedStepCount;
    d.version = version_;
    Transform* p = parent();
    const Transform* posedAbove = p ? p->PosedAbove() : nullptr;
    const DrawPose* above = posedAbove ? &posedAbove->Correction() : nullptr;
    Vector3 localPos;
    Quaternion localRot;
    if (!DrawnLocal(localPos, localRot)) {
        d.identity = !above || above->identity;
        d.correction = d.identity ? Matrix4x4(1.f) : above->correction;
        d.rotationCorrection = d.identity ? Quat::identity : above->rotationCorrection;
        return d;
    }
    Matrix4x4 drawn = TRS(localPos, localRot, localScale_);
    Quaternion drawnRot = localRot;
    if (p) {
        drawn = p->localToWorldMatrix() * drawn;
        drawnRot = p->rotation() * drawnRot;
        if (above && !above->identity) {
            drawn = above->correction * drawn;
            drawnRot = above->rotationCorrection * drawnRot;
        }
    }
    d.identity = false;
    d.correction = drawn * glm::inverse(world);
    d.rotationCorrection = glm::normalize(drawnRot * glm::inverse(rotation()));
    return d;
}

const Transform* Transform::PosedAbove() const {
    Drawn& c = drawn_;
    if (c.posedEpoch != g_posedEpoch) {
        c.posedEpoch = g_posedEpoch;
        c.posed = nullptr;
        for (const Transform* t = this; t && !c.posed; t = t->parent())
            if (t->drawPose_) c.posed = t;
    }
    return c.posed;
}

const Transform::Drawn& Transform::DrawnNow(const Transform& posed) const {
    const Matrix4x4& world = localToWorldMatrix();  // settles the version first
    const TimeState& time = gameObject()->scene()->runtime().time();
    Drawn& c = drawn_;
    if (c.frame == time.frameCount && c.step == time.fixedStepCount && c.version == version_ && c.epoch == g_drawEpoch)
        return c;
    c.frame = time.frameCount;
    c.step = time.fixedStepCount;
    c.version = version_;
    const DrawPose& d = posed.Correction();
    c.epoch = g_drawEpoch;
    c.identity = d.identity;
    c.matrix = c.identity ? world : d.correction * world;
    c.rotationCorrection = c.identity ? Quat::identity : d.rotationCorrection;
    return c;
}

Matrix4x4 Transform::drawnMatrix() const {
    if (g_drawPoses == 0) return localToWorldMatrix();
    const Transform* posed = PosedAbove();
    if (!posed) return localToWorldMatrix();
    return DrawnNow(*posed).matrix;
}

Vector3 Transform::drawnPosition() const { return Vector3(drawnMatrix()[3]); }

Quaternion Transform::drawnRotation() const {
    if (g_drawPoses == 0) return rotation();
    const Transform* posed = PosedAbove();
    if (!posed) return rotation();
    const Drawn& d = DrawnNow(*posed);
    if (d.identity) return rotation();
    return glm::normalize(d.rotationCorrection * rotation());
}

}  // namespace Engine
