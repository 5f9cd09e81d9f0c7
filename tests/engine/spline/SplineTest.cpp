#include <algorithm>
#include <functional>
#include <utility>
#include <vector>
#include "engine/mesh/MeshFilter.hpp"
#include "engine/spline/Splines.hpp"
#include "support/EngineFixture.hpp"

using namespace Engine;
using WyrmTest::EngineFixture;

namespace {

class SplineTest : public EngineFixture {
protected:
    Spline* spline = nullptr;
    std::vector<NodeListChangedArgs> changes;
    Subscription changesSub;
    SplineTest() {
        spline = Make("Spline")->AddComponent<Spline>();
        changesSub = spline->NodeListChanged.Add([this](const NodeListChangedArgs& a) { changes.push_back(a); });
    }
    // Straight nodes along +z, handles a third of the way to the next node.
    void Straight(int n, float step) {
        for (int i = 0; i < n; ++i) spline->AddNode({0, 0, i * step}, {0, 0, i * step + step / 3.f});
    }
};

TEST_F(SplineTest, NodeListChangesNotifyOncePerCallAndNodeMovesNever) {
    auto a = spline->AddNode({0, 0, 0}, {0, 0, 1});
    auto b = spline->AddNode({0, 0, 3}, {0, 0, 4});
    auto c = std::make_shared<SplineNode>(Vector3(0, 0, 6), Vector3(0, 0, 7));
    spline->AddNode(c);
    auto mid = std::make_shared<SplineNode>(Vector3(0, 1, 1.5f), Vector3(0, 1, 2));
    spline->InsertNode(1, mid);
    ASSERT_EQ(changes.size(), 4u);
    EXPECT_EQ(changes[3].type, NodeListChange::Inserted);
    EXPECT_EQ(changes[3].index, 1);
    EXPECT_EQ(changes[3].node, mid);

    b->SetPosition({0, 0, 3.5f});
    b->SetDirection({0, 0, 5});
    b->SetUp({1, 0, 0});
    b->SetPositionQuiet({0, 0, 4});
    EXPECT_EQ(changes.size(), 4u);

    spline->RemoveNode(mid);
    ASSERT_EQ(changes.size(), 5u);
    EXPECT_EQ(changes[4].type, NodeListChange::Removed);
    EXPECT_EQ(changes[4].index, 1);
}

TEST_F(SplineTest, CurvesJoinNeighboursAndKeepTheirIdentityAcrossListChanges) {
    Straight(3, 2.f);
    auto first = spline->curves()[0];
    auto second = spline->curves()[1];
    auto inserted = std::make_shared<SplineNode>(Vector3(0, 0, 1), Vector3(0, 0, 1.5f));
    spline->InsertNode(1, inserted);
    ASSERT_EQ(spline->curves().size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(spline->curves()[i]->n1(), spline->nodes()[i]);
        EXPECT_EQ(spline->curves()[i]->n2(), spline->nodes()[i + 1]);
    }
    EXPECT_EQ(spline->curves()[0], first);  // re-linked to the new node
    EXPECT_EQ(spline->curves()[2], second);
    spline->RemoveNodeAt(1);
    ASSERT_EQ(spline->curves().size(), 2u);
    EXPECT_EQ(spline->curves()[0], first);
    EXPECT_EQ(first->n2(), spline->nodes()[1]);
    spline->RemoveNodeAt(0);
    spline->RemoveNodeAt(0);
    EXPECT_TRUE(spline->curves().empty());
}

TEST_F(SplineTest, CurveSamplesFollowTheBezierByTimeAndByDistance) {
    Straight(2, 4.f);
    auto& c = *spline->curves()[0];
    EXPECT_NEAR(c.Length(), 4.f, 1e-4f);
    CurveSample s = c.GetSampleAtDistance(1.f);
    EXPECT_TRUE(Approximately(s.location, {0, 0, 1}, 1e-3f));
    EXPECT_TRUE(Approximately(s.tangent, Vec3::forward, 1e-4f));
    EXPECT_NEAR(spline->GetSampleAtDistance(3.f).location.z, 3.f, 1e-3f);

    // A quarter turn: leaves along +z, arrives along +x.
    auto& n = spline->nodes();
    n[0]->SetDirection({0, 0, 2});
    n[1]->SetPosition({4, 0, 4});
    n[1]->SetDirection({6, 0, 4});
    EXPECT_TRUE(Approximately(c.GetLocation(0.f), {0, 0, 0}));
    EXPECT_TRUE(Approximately(c.GetLocation(1.f), {4, 0, 4}));
    EXPECT_TRUE(Approximately(c.GetTangent(0.f), Vec3::forward, 1e-4f));
    EXPECT_TRUE(Approximately(c.GetTangent(1.f), Vec3::right, 1e-4f));
    EXPECT_GT(c.Length(), 4.f * std::sqrt(2.f));
    EXPECT_LT(c.Length(), 8.f);
    // Distance sampling walks at even steps along the arc.
    float half = Distance(c.GetSampleAtDistance(0.f).location, c.GetSampleAtDistance(c.Length() / 2).location);
    float rest = Distance(c.GetSampleAtDistance(c.Length() / 2).location, c.GetSampleAtDistance(c.Length()).location);
    EXPECT_NEAR(half, rest, 0.05f);
}

TEST_F(SplineTest, QuietPositionSetRecomputesNothingUntilTheNextNodeEvent) {
    Straight(2, 4.f);
    auto& c = *spline->curves()[0];
    int curveEvents = 0;
    Subscription sub = c.Changed.Add([&] { ++curveEvents; });
    EXPECT_NEAR(c.Length(), 4.f, 1e-4f);
    int measured = c.measureCount();
    auto end = spline->nodes()[1];
    end->SetPositionQuiet({0, 0, 8});
    end->SetDirection({0, 0, 9});
    EXPECT_EQ(curveEvents, 1);  // from the direction, not the position
    curveEvents = 0;
    EXPECT_NEAR(c.Length(), 8.f, 1e-3f);

    end->SetPositionQuiet({0, 0, 2});
    EXPECT_EQ(curveEvents, 0);
    EXPECT_NEAR(c.Length(), 8.f, 1e-3f);  // still the old measure
    EXPECT_EQ(c.measureCount(), measured + 1);
    end->SetUp(Vec3::up);
    EXPECT_EQ(curveEvents, 1);
    EXPECT_LT(c.Length(), 8.f);
}

// Nodes raise an event on every set; the curve passes on only those that change its shape.
TEST_F(SplineTest, NodeEventsThatLeaveTheCurveAsItWasRaiseNoCurveEvent) {
    Straight(2, 4.f);
    auto& c = *spline->curves()[0];
    auto end = spline->nodes()[1];
    int curveEvents = 0, splineEvents = 0;
    Subscription curveSub = c.Changed.Add([&] { ++curveEvents; });
    Subscription splineSub = spline->CurveChanged.Add([&] { ++splineEvents; });
    struct Case {
        const char* name;
        std::function<void()> set;
        int events;
    };
    const Case cases[] = {
        {"same position", [&] { end->SetPosition(end->position()); }, 0},
        {"same direction", [&] { end->SetDirection(end->direction()); }, 0},
        {"same up", [&] { end->SetUp(end->up()); }, 0},
        {"new position",
         [&] {
             end->SetPosition({0, 0, 5});
         },
         1},
        {"new direction",
         [&] {
             end->SetDirection({0, 1, 6});
         },
         1},
        {"new up", [&] { end->SetUp(Normalized(Vector3(0, 1, 1))); }, 1},
        {"quiet move, then the same up",
         [&] {
             end->SetPositionQuiet({0, 0, 7});
             end->SetUp(end->up());
         },
         1},
    };
    for (const Case& k : cases) {
        curveEvents = splineEvents = 0;
        k.set();
        EXPECT_EQ(curveEvents, k.events) << k.name;
        EXPECT_EQ(splineEvents, k.events) << k.name;
    }
    EXPECT_NEAR(c.Length(), 7.f, 0.5f);
}

TEST_F(SplineTest, SamplesAtOneDistanceFollowTheNodesEvenWhenMovedQuietly) {
    Straight(2, 4.f);
    auto& c = *spline->curves()[0];
    auto start = spline->nodes()[0], end = spline->nodes()[1];
    EXPECT_NEAR(c.GetSampleAtDistance(2.f).location.z, 2.f, 1e-3f);
    EXPECT_NEAR(c.GetSampleAtDistance(2.f).location.x, 0.f, 1e-5f);

    // Same length, same table, new place: asked again, the sample must not be the old one.
    start->SetPositionQuiet({1, 0, 0});
    end->SetPositionQuiet({1, 0, 4});
    CurveSample moved = c.GetSampleAtDistance(2.f);
    EXPECT_GT(moved.location.x, 0.1f);
    EXPECT_NEAR(Distance(moved.location, c.GetLocation(moved.timeInCurve)), 0.f, 1e-6f);

    start->SetDirection({1, 0, 4.f / 3.f});
    end->SetDirection({1, 0, 4.f + 4.f / 3.f});
    moved = c.GetSampleAtDistance(2.f);
    EXPECT_NEAR(moved.location.x, 1.f, 1e-4f);
    EXPECT_NEAR(moved.location.z, 2.f, 1e-3f);
    EXPECT_FLOAT_EQ(moved.distanceInCurve, 2.f);
}

TEST_F(SplineTest, SmootherPointsHandlesAlongTheNeighbours) {
    auto* smoother = spline->gameObject()->AddComponent<SplineSmoother>();
    smoother->curvature = 0.5f;
    spline->AddNode({0, 0, 0}, {0, 0, 0});
    spline->AddNode({2, 0, 2}, {0, 0, 0});
    spline->AddNode({4, 0, 0}, {0, 0, 0});
    smoother->SmoothAll();
    auto& n = spline->nodes();
    float reach = std::sqrt(8.f) * 0.5f;
    EXPECT_TRUE(Approximately(n[0]->direction(), Normalized({2, 0, 2}) * reach, 1e-4f));
    EXPECT_TRUE(Approximately(n[1]->direction(), Vector3(2, 0, 2) + Vec3::right * reach, 1e-4f));  // the chord 0 -> 2
    EXPECT_TRUE(Approximately(n[2]->direction(), Vector3(4, 0, 0) + Normalized({2, 0, -2}) * reach, 1e-4f));
    // The curves now meet with one tangent at the middle node.
    EXPECT_TRUE(Approximately(spline->curves()[0]->GetTangent(1.f), spline->curves()[1]->GetTangent(0.f), 1e-4f));
}

// A smoothing pass over settled nodes tells nobody; one after quiet moves tells each moved node's
// curves, and leaves them as a pass with an event per node would.
TEST_F(SplineTest, SmoothingPassRaisesEventsOnlyForNodesThatChanged) {
    auto* smoother = spline->gameObject()->AddComponent<SplineSmoother>();
    for (int i = 0; i < 4; ++i) spline->AddNode({0, 0, 2.f * i}, {0, 0, 0});
    smoother->SmoothAll();
    std::vector<int> nodeEvents(4, 0);
    std::vector<Subscription> subs;
    for (int i = 0; i < 4; ++i)
        subs.push_back(spline->nodes()[size_t(i)]->Changed.Add([&, i] { ++nodeEvents[size_t(i)]; }));
    auto take = [&] { return std::exchange(nodeEvents, std::vector<int>(4, 0)); };

    smoother->SmoothAll();
    EXPECT_EQ(take(), std::vector<int>({0, 0, 0, 0}));

    // Node 3 turned quietly, node 2 moved quietly: 2 raises once (moved), its neighbours because
    // their handles follow it, and 3 also for the quiet turn.
    spline->nodes()[3]->SetUpQuiet(Normalized(Vector3(0, 1, 1)));
    spline->nodes()[2]->SetPositionQuiet({1, 0, 4});
    smoother->SmoothAll();
    EXPECT_EQ(take(), std::vector<int>({0, 1, 1, 1}));
    const float length = spline->curves()[1]->Length();
    const Vector3 mid = spline->curves()[2]->GetSample(0.5f).location;

    // The same through events on every node and set: the curves end alike.
    Spline* other = Make("Other")->AddComponent<Spline>();
    for (int i = 0; i < 4; ++i) other->AddNode({0, 0, 2.f * i}, {0, 0, 0});
    auto* otherSmoother = other->gameObject()->AddComponent<SplineSmoother>();
    otherSmoother->SmoothAll();
    other->nodes()[3]->SetUp(Normalized(Vector3(0, 1, 1)));
    other->nodes()[2]->SetPosition({1, 0, 4});
    for (int i = 0; i < 4; ++i) otherSmoother->SmoothNode(i);
    EXPECT_EQ(other->curves()[1]->Length(), length);
    EXPECT_EQ(other->curves()[2]->GetSample(0.5f).location, mid);

    // A quiet move that no pass reaches waits for Flush.
    spline->nodes()[0]->SetPositionQuiet({0, 1, 0});
    spline->nodes()[0]->Flush();
    spline->nodes()[0]->Flush();
    EXPECT_EQ(take(), std::vector<int>({1, 0, 0, 0}));
}

// ---- bender ----

class MeshBenderTest : public SplineTest {
protected:
    // A bar one unit long along x, from x = 0 to 1, 0.2 thick.
    std::shared_ptr<Mesh> bar = [] {
        auto m = Mesh::Box({1, 0.2f, 0.2f});
        for (auto& v : m->vertices) v.x += 0.5f;
        m->MarkChanged();
        return m;
    }();
    MeshBender* Bender(FillingMode mode) {
        auto* b = Make("Piece", spline->transform())->AddComponent<MeshBender>();
        b->SetSource(SourceMesh(bar));
        b->SetMode(mode);
        return b;
    }
    static float MaxZ(const Mesh& m) {
        float z = -1e9f;
        for (auto& v : m.vertices) z = std::max(z, v.z);
        return z;
    }
};

TEST_F(MeshBenderTest, StraightCurveTakesTheMeshInEachMode) {
    Straight(2, 4.2f);
    struct Case {
        FillingMode mode;
        size_t copies;
        float farEnd;  // largest z of the bent mesh
        float xScale;  // how the source's x maps to the curve's distance
    };
    const Case cases[] = {
        {FillingMode::Once, 1, 1.f, 1.f},
        {FillingMode::Repeat, 4, 4.f, 1.f},
        {FillingMode::StretchToInterval, 1, 4.2f, 4.2f},
    };
    for (const Case& c : cases) {
        auto* b = Bender(c.mode);
        b->SetInterval(spline->curves()[0]);
        b->Compute();
        const Mesh& m = *b->GetComponent<MeshFilter>()->mesh;
        ASSERT_EQ(m.vertexCount(), bar->vertexCount() * c.copies) << int(c.mode);
        EXPECT_EQ(m.triangleCount(), bar->triangleCount() * c.copies);
        EXPECT_NEAR(MaxZ(m), c.farEnd, 1e-3f) << int(c.mode);
        // Copy 0: x along the curve (+z), y up, z across (to the curve's left, -x).
        for (size_t i = 0; i < bar->vertexCount(); ++i) {
            const Vector3& s = bar->vertices[i];
            EXPECT_TRUE(Approximately(m.vertices[i], {-s.z, s.y, s.x * c.xScale}, 1e-3f)) << int(c.mode) << " " << i;
            EXPECT_TRUE(Approximately(m.normals[i], {-bar->normals[i].z, bar->normals[i].y, bar->normals[i].x}, 1e-4f));
        }
    }
}

TEST_F(MeshBenderTest, BentVerticesFollowACurvedCurveWithTheirNormals) {
    spline->AddNode({0, 0, 0}, {0, 0, 2});
    spline->AddNode({4, 0, 4}, {6, 0, 4});
    auto curve = spline->curves()[0];
    auto* b = Bender(FillingMode::StretchToInterval);
    b->SetInterval(curve);
    b->Compute();
    const Mesh& m = *b->result();
    float L = curve->Length();
    for (size_t i = 0; i < bar->vertexCount(); ++i) {
        const Vector3& s = bar->vertices[i];
        CurveSample cs = curve->GetSampleAtDistance(s.x * L);
        Vector3 right = cs.rotation * Vec3::right, up = cs.rotation * Vec3::up;
        EXPECT_LT(Distance(m.vertices[i], cs.location + up * s.y - right * s.z), 0.02f) << i;
    }
    // The bar's +x end face now faces along the curve's end tangent (+x).
    for (size_t i = 0; i < bar->vertexCount(); ++i)
        if (bar->normals[i] == Vector3(1, 0, 0)) {
            EXPECT_GT(glm::dot(m.normals[i], Vec3::right), 0.999f);
        }
}

TEST_F(MeshBenderTest, BentMeshTellsOneVertexOfEachPlaceInEveryCopy) {
    spline->AddNode({0, 0, 0}, {0, 0, 2});
    spline->AddNode({4, 0, 4}, {6, 0, 4});
    struct Case {
        FillingMode mode;
        size_t copies;
    };
    for (const Case& c :
         {Case{FillingMode::Once, 1}, Case{FillingMode::Repeat, 6}, Case{FillingMode::StretchToInterval, 1}}) {
        auto* b = Bender(c.mode);
        b->SetInterval(spline->curves()[0]);
        b->Compute();
        const Mesh& m = *b->result();
        ASSERT_EQ(m.vertexCount(), bar->vertexCount() * c.copies) << int(c.mode);
        const std::vector<uint32_t>* distinct = m.distinctVertices();
        ASSERT_NE(distinct, nullptr) << int(c.mode);
        // The bar's 8 corners in each copy, in vertex order, and every vertex on one of them.
        EXPECT_EQ(distinct->size(), 8 * c.copies) << int(c.mode);
        EXPECT_TRUE(std::is_sorted(distinct->begin(), distinct->end()));
        for (size_t i = 0; i < m.vertexCount(); ++i) {
            bool on = false;
            for (uint32_t j : *distinct) on = on || m.vertices[j] == m.vertices[i];
            EXPECT_TRUE(on) << int(c.mode) << " " << i;
        }
    }
}

TEST_F(MeshBenderTest, SourcePlacementIsTranslateThenRotateThenScale) {
    Straight(2, 8.f);
    // A bar along z from -1 to 1: moved to 0..2, turned onto x, then stretched twice along x.
    auto* b = Make("Piece", spline->transform())->AddComponent<MeshBender>();
    b->SetSource(SourceMesh(Mesh::Box({0.2f, 0.2f, 2.f}), {0, 0, 1}, {0, 90, 0}, {2, 1, 1}));
    b->SetMode(FillingMode::Once);
    b->SetInterval(spline->curves()[0]);
    b->Compute();
    EXPECT_NEAR(b->source().length(), 4.f, 1e-4f);
    EXPECT_NEAR(MaxZ(*b->result()), 4.f, 1e-3f);
    for (auto& v : b->result()->vertices) EXPECT_NEAR(std::fabs(v.x), 0.1f, 1e-4f);
}

TEST_F(MeshBenderTest, ReBendsAfterTheFrameWhenItsCurveChanges) {
    Straight(3, 2.f);
    auto* b = Bender(FillingMode::StretchToInterval);
    b->SetInterval(spline->curves()[1]);
    Frames(1);
    EXPECT_EQ(b->computeCount(), 1);
    EXPECT_NEAR(MaxZ(*b->result()), 4.f, 1e-3f);

    spline->nodes()[2]->SetPosition({0, 0, 6});
    spline->nodes()[2]->SetDirection({0, 0, 7});
    EXPECT_EQ(b->computeCount(), 1);  // bent once, at the end of the frame
    Frames(1);
    EXPECT_EQ(b->computeCount(), 2);
    EXPECT_NEAR(MaxZ(*b->result()), 6.f, 1e-3f);

    spline->nodes()[0]->SetPosition({0, 0, -1});  // not this curve
    spline->nodes()[2]->SetPositionQuiet({0, 0, 5});
    Frames(1);
    EXPECT_EQ(b->computeCount(), 2);
    spline->nodes()[2]->SetUp(Vec3::up);
    Frames(1);
    EXPECT_EQ(b->computeCount(), 3);
    EXPECT_NEAR(MaxZ(*b->result()), 5.f, 1e-3f);
}

TEST_F(MeshBenderTest, IntervalOfTheSplineSpansCurvesAndFollowsItsChanges) {
    Straight(4, 2.f);  // 6 units
    auto* b = Bender(FillingMode::StretchToInterval);
    b->SetInterval(spline, 1.f, 5.f);
    Frames(1);
    float mn = 1e9f;
    for (auto& v : b->result()->vertices) mn = std::min(mn, v.z);
    EXPECT_NEAR(mn, 1.f, 1e-3f);
    EXPECT_NEAR(MaxZ(*b->result()), 5.f, 1e-3f);

    b->SetInterval(spline, 0.f);  // to the end
    Frames(1);
    EXPECT_NEAR(MaxZ(*b->result()), 6.f, 1e-3f);
    spline->AddNode({0, 0, 8}, {0, 0, 8.5f});
    Frames(1);
    EXPECT_NEAR(MaxZ(*b->result()), 8.f, 1e-3f);
}

// Deferred vertices: a bend samples frames and bounds only; the vertices, bent when read, are
// those of an immediate bend, and the frames' description (what a shader bends with) gives them too.
TEST_F(MeshBenderTest, DeferredVerticesAreBentWhenReadAsAnImmediateBendWouldBe) {
    spline->AddNode({0, 0, 0}, {0, 1, 2});
    spline->AddNode({4, 0, 4}, {6, -1, 4});
    for (FillingMode mode : {FillingMode::Once, FillingMode::Repeat, FillingMode::StretchToInterval}) {
        SCOPED_TRACE(int(mode));
        auto* now = Bender(mode);
        auto* later = Bender(mode);
        later->SetDeferVertices(true);
        for (MeshBender* b : {now, later}) {
            b->SetSamplesPerCurve(3);
            b->SetInterval(spline->curves()[0]);
        }
        Frames(1);
        auto* filter = later->GetComponent<MeshFilter>();
        ASSERT_TRUE(filter->deformation);
        EXPECT_TRUE(later->verticesPending());
        const Mesh& want = *now->result();
        filter->Prepare();
        EXPECT_TRUE(later->verticesPending());
        const Bounds bounds = filter->mesh->bounds();
        for (const Vector3& v : want.vertices)
            for (int a = 0; a < 3; ++a)
                EXPECT_LE(std::fabs(v[a] - bounds.center[a]), bounds.extents[a] + 1e-4f) << "bounds hold every vertex";

        const CurveDeformation& d = *filter->deformation;
        const auto& src = d.source->vertices;
        for (size_t i = 0; i < want.vertexCount(); ++i) {
            const Vector3& s = src[i % src.size()];
            const float offset = s.x - d.sourceMinX + float(i / src.size()) * d.sourceLength;
            const CurveFrame f = d.FrameAt(d.stretch ? offset / d.sourceLength * d.length : offset);
            EXPECT_TRUE(Approximately(f.location + f.up * s.y - f.right * s.z, want.vertices[i], 1e-4f)) << i;
        }

        const Mesh& got = *filter->Read();
        EXPECT_FALSE(later->verticesPending());
        ASSERT_EQ(got.vertexCount(), want.vertexCount());
        for (size_t i = 0; i < want.vertexCount(); ++i) {
            EXPECT_TRUE(Approximately(got.vertices[i], want.vertices[i], 1e-6f)) << i;
            EXPECT_TRUE(Approximately(got.normals[i], want.normals[i], 1e-6f)) << i;
        }
        EXPECT_EQ(got.bounds().center, want.bounds().center);
    }
}

TEST_F(MeshBenderTest, RemovedCurveLeavesTheLastMeshAndDestroyedBenderIsForgotten) {
    Straight(3, 2.f);
    auto* b = Bender(FillingMode::StretchToInterval);
    b->SetInterval(spline->curves()[1]);
    Frames(1);
    auto* other = Bender(FillingMode::Once);
    other->SetInterval(spline->curves()[0]);
    spline->RemoveNodeAt(2);  // drops the curve the first bender followed
    DestroyImmediate(other->gameObject());
    spline->nodes()[0]->SetPosition({0, 0, -1});
    Frames(2);
    EXPECT_NEAR(MaxZ(*b->result()), 4.f, 1e-3f);
}

}  // namespace
