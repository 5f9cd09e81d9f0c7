#include <algorithm>
#include <functional>
#include <utility>
#include <string>
#include <vector>
#include "support/EngineFixture.hpp"

using namespace Engine;
using WyrmTest::EngineFixture;

namespace {
std::vector<std::string> g_events;

struct Recorder : Component {
    std::string tag = "R";
    int wired = 0;
    void Awake() override { g_events.push_back(tag + ".Awake(" + std::to_string(wired) + ")"); }
    void OnEnable() override { g_events.push_back(tag + ".OnEnable"); }
    void Start() override { g_events.push_back(tag + ".Start"); }
    void FixedUpdate() override { g_events.push_back(tag + ".FixedUpdate"); }
    void Update() override { g_events.push_back(tag + ".Update"); }
    void LateUpdate() override { g_events.push_back(tag + ".LateUpdate"); }
    void OnDisable() override { g_events.push_back(tag + ".OnDisable"); }
    void OnDestroy() override { g_events.push_back(tag + ".OnDestroy"); }
};

struct Quiet : Component {};

class LifecycleTest : public EngineFixture {
protected:
    LifecycleTest() { g_events.clear(); }
    std::vector<std::string> Take() { return std::exchange(g_events, {}); }
};
}  // namespace

TEST_F(LifecycleTest, AddToActiveObjectRunsAwakeAndOnEnableAtOnceThenStartBeforeFirstUpdate) {
    auto* go = Make("A");
    go->AddComponent<Recorder>();
    EXPECT_EQ(Take(), (std::vector<std::string>{"R.Awake(0)", "R.OnEnable"}));
    // 1/60 s: no fixed step (0.02) is due in the first frame.
    Frames(1);
    EXPECT_EQ(Take(), (std::vector<std::string>{"R.Start", "R.Update", "R.LateUpdate"}));
    Frames(1);  // accumulated 1/30 s: one fixed step, before Update
    EXPECT_EQ(Take(), (std::vector<std::string>{"R.FixedUpdate", "R.Update", "R.LateUpdate"}));
}

TEST_F(LifecycleTest, InactiveObjectDefersHooksUntilFirstActivation) {
    auto* go = Make("A");
    go->SetActive(false);
    go->AddComponent<Recorder>();
    Frames(3);
    EXPECT_TRUE(Take().empty());
    go->SetActive(true);
    EXPECT_EQ(Take(), (std::vector<std::string>{"R.Awake(0)", "R.OnEnable"}));
    go->SetActive(false);
    EXPECT_EQ(Take(), (std::vector<std::string>{"R.OnDisable"}));
    go->SetActive(true);  // Awake only once
    EXPECT_EQ(Take(), (std::vector<std::string>{"R.OnEnable"}));
}

TEST_F(LifecycleTest, ParentDeactivationReachesChildrenDepthFirst) {
    auto* root = Make("Root");
    auto* child = Make("Child", root->transform());
    auto* grand = Make("Grand", child->transform());
    root->AddComponent<Recorder>()->tag = "root";
    grand->AddComponent<Recorder>()->tag = "grand";
    child->AddComponent<Recorder>()->tag = "child";
    Take();
    root->SetActive(false);
    EXPECT_EQ(Take(), (std::vector<std::string>{"root.OnDisable", "child.OnDisable", "grand.OnDisable"}));
    EXPECT_FALSE(grand->activeInHierarchy());
    EXPECT_TRUE(grand->activeSelf());
    root->SetActive(true);
    EXPECT_EQ(Take(), (std::vector<std::string>{"root.OnEnable", "child.OnEnable", "grand.OnEnable"}));
}

TEST_F(LifecycleTest, DisabledComponentIsNotTickedAndStartWaitsForEnable) {
    auto* go = Make("A");
    auto* r = go->AddComponent<Recorder>();
    r->SetEnabled(false);
    Take();
    Frames(3);
    EXPECT_TRUE(Take().empty());
    r->SetEnabled(true);
    EXPECT_EQ(Take(), (std::vector<std::string>{"R.OnEnable"}));
    Frames(1);
    auto ev = Take();
    ASSERT_FALSE(ev.empty());
    EXPECT_EQ(ev.front(), "R.Start");
}

TEST_F(LifecycleTest, TemplateCloneHoldsHooksUntilTheWholeCloneExists) {
    rt().resources().RegisterTemplate("Test/Pair", [](GameObject& root) {
        auto* r = root.AddComponent<Recorder>();
        r->tag = "root";
        r->wired = 7;  // wired after AddComponent: Awake must see it
        auto* child = GameObject::Create("Child", root.transform());
        child->AddComponent<Recorder>()->tag = "child";
        EXPECT_TRUE(g_events.empty());
    });
    auto* parent = Make("Parent");
    GameObject* clone = Instantiate(Resources::LoadTemplate("Test/Pair"), parent->transform());
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->name(), "Pair(Clone)");
    EXPECT_EQ(clone->transform()->parent(), parent->transform());
    EXPECT_EQ(Take(), (std::vector<std::string>{"root.Awake(7)", "root.OnEnable", "child.Awake(0)", "child.OnEnable"}));
}

TEST_F(LifecycleTest, InstantiateKeepsLocalOrWorldPlacement) {
    rt().resources().RegisterTemplate("Test/Placed", [](GameObject& root) {
        root.transform()->SetLocalPosition({1, 2, 3});
    });
    auto* parent = Make("Parent");
    parent->transform()->SetPosition({10, 0, 0});
    auto* local = Instantiate(Resources::LoadTemplate("Test/Placed"), parent->transform(), false);
    auto* world = Instantiate(Resources::LoadTemplate("Test/Placed"), parent->transform(), true);
    EXPECT_TRUE(Approximately(local->transform()->position(), {11, 2, 3}));
    EXPECT_TRUE(Approximately(world->transform()->position(), {1, 2, 3}));
    EXPECT_EQ(Resources::LoadTemplate("Test/Missing"), nullptr);
    EXPECT_EQ(Instantiate(nullptr), nullptr);
    EXPECT_TRUE(log_.HasErrors());
}

TEST_F(LifecycleTest, DestroyIsDeferredToFrameEndAndReferencesReadNull) {
    auto* root = Make("Root");
    auto* child = Make("Child", root->transform());
    child->AddComponent<Recorder>()->tag = "child";
    root->AddComponent<Recorder>()->tag = "root";
    Ref<GameObject> rootRef(root), childRef(child);
    Ref<Recorder> rec(child->GetComponent<Recorder>());
    Frames(1);
    Take();
    Destroy(root);
    EXPECT_TRUE(rootRef);  // still there until the end of the frame
    EXPECT_TRUE(Take().empty());
    Frames(1);
    auto ev = Take();
    EXPECT_FALSE(rootRef);
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(rec);
    EXPECT_EQ(rec.get(), nullptr);
    EXPECT_THROW((void)rec->tag, DeadReferenceError);
    // OnDisable for all first, then OnDestroy, parent before child.
    std::vector<std::string> tail(ev.end() - 4, ev.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"root.OnDisable", "child.OnDisable", "root.OnDestroy", "child.OnDestroy"}));
    EXPECT_EQ(scene().roots().size(), 0u);
}

TEST_F(LifecycleTest, AQueuedDestroyIsPassedOverByLookupsAtOnceAndRunsToTheFrameEnd) {
    auto* root = Make("Root");
    auto* going = Make("Going", root->transform());
    auto* below = Make("Below", going->transform());
    auto* moved = Make("Moved", going->transform());
    auto* stays = Make("Stays", root->transform());
    below->AddComponent<Recorder>()->tag = "below";
    auto* first = root->AddComponent<Recorder>();
    first->tag = "first";
    auto* second = root->AddComponent<Recorder>();
    second->tag = "second";
    Ref<GameObject> goingRef(going), belowRef(below), movedRef(moved);
    Ref<Recorder> firstRef(first);
    Frames(1);
    Take();

    Destroy(going);
    Destroy(first);
    moved->transform()->SetParent(stays->transform());  // taken out before the frame ends: it stays
    EXPECT_TRUE(going->destroying());
    EXPECT_TRUE(below->destroying());
    EXPECT_FALSE(moved->destroying());
    EXPECT_FALSE(root->destroying());
    EXPECT_EQ(GameObject::Find("Going"), nullptr);
    EXPECT_EQ(GameObject::Find("Below"), nullptr);
    EXPECT_EQ(GameObject::Find("Root/Going/Below"), nullptr);
    EXPECT_EQ(root->transform()->Find("Going"), nullptr);
    EXPECT_EQ(GameObject::Find("Root/Stays/Moved"), moved);
    EXPECT_EQ(root->GetComponent<Recorder>(), second);
    EXPECT_EQ(root->GetComponentsInChildren<Recorder>(), (std::vector<Recorder*>{second}));
    EXPECT_EQ(scene().FindObjectsOfType<Recorder>(), (std::vector<Recorder*>{second}));
    // The objects and the Refs to them live on, and so do their hooks, until the frame ends.
    EXPECT_TRUE(goingRef && belowRef && firstRef);
    EXPECT_EQ(below->GetComponent<Recorder>()->tag, "below");
    Frames(1);
    EXPECT_FALSE(goingRef || belowRef || firstRef);
    EXPECT_TRUE(movedRef);
    const auto ev = Take();
    auto at = [&](const char* e) { return std::find(ev.begin(), ev.end(), e) - ev.begin(); };
    EXPECT_LT(at("first.Update"), at("first.OnDisable"));
    EXPECT_LT(at("below.Update"), at("below.OnDestroy"));
    EXPECT_LT(at("below.OnDestroy"), static_cast<long>(ev.size()));
}

TEST_F(LifecycleTest, DestroyImmediateActsAtOnceAndComponentDestroyKeepsObject) {
    auto* go = Make("A");
    auto* r = go->AddComponent<Recorder>();
    Ref<Recorder> ref(r);
    Take();
    DestroyImmediate(r);
    EXPECT_EQ(Take(), (std::vector<std::string>{"R.OnDisable", "R.OnDestroy"}));
    EXPECT_FALSE(ref);
    EXPECT_EQ(go->GetComponent<Recorder>(), nullptr);
    Ref<GameObject> goRef(go);
    DestroyImmediate(go);
    EXPECT_FALSE(goRef);
    EXPECT_THROW((void)goRef->name(), DeadReferenceError);
    Ref<GameObject> none;
    EXPECT_THROW((void)none->name(), DeadReferenceError);
}

TEST_F(LifecycleTest, ComponentWithoutHooksCostsNoTick) {
    auto* go = Make("A");
    go->AddComponent<Quiet>();
    EXPECT_EQ(scene().tickedCount(), 0u);
    go->AddComponent<Recorder>();
    EXPECT_EQ(scene().tickedCount(), 3u);  // FixedUpdate, Update, LateUpdate
    DestroyImmediate(go);
    EXPECT_EQ(scene().tickedCount(), 0u);
}

TEST_F(LifecycleTest, ObjectCreatedDuringUpdateStartsNextFrame) {
    struct Spawner : Component {
        bool done = false;
        void Update() override {
            if (done) return;
            done = true;
            GameObject::Create("Spawned")->AddComponent<Recorder>()->tag = "new";
        }
    };
    Make("S")->AddComponent<Spawner>();
    Frames(1);
    // Awake and OnEnable at once; no LateUpdate before its Start.
    EXPECT_EQ(Take(), (std::vector<std::string>{"R.Awake(0)", "R.OnEnable"}));  // tag is set after Awake
    Frames(1);
    auto ev = Take();
    ASSERT_FALSE(ev.empty());
    EXPECT_EQ(ev.front(), "new.Start");
}

TEST_F(LifecycleTest, LookupsFollowHierarchyOrderAndActiveFlags) {
    auto* root = Make("Root");
    auto* a = Make("A", root->transform());
    auto* b = Make("B", root->transform());
    auto* a1 = Make("A1", a->transform());
    auto* rb = b->AddComponent<Recorder>();
    auto* ra1 = a1->AddComponent<Recorder>();
    auto all = root->GetComponentsInChildren<Recorder>();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0], ra1);  // depth first: A's subtree before B
    EXPECT_EQ(all[1], rb);
    a->SetActive(false);
    EXPECT_EQ(root->GetComponentInChildren<Recorder>(), rb);
    EXPECT_EQ(root->GetComponentInChildren<Recorder>(true), ra1);
    EXPECT_EQ(GameObject::Find("A1"), nullptr);  // inactive
    EXPECT_EQ(root->transform()->Find("A/A1"), a1->transform());
    EXPECT_EQ(GameObject::Find("Root/B"), b);
    EXPECT_EQ(scene().FindObjectOfType<Recorder>(), rb);
    EXPECT_EQ(a1->transform()->Path(), "Root/A/A1");
}

namespace {
struct Numbered : Component {
    int number = -1;
};
template <int N>
struct Kind : Numbered {
    Kind() { number = N; }
};
template <int N>
struct Other : Component {};

template <int... N>
void AddKinds(GameObject* go, std::integer_sequence<int, N...>) {
    (go->AddComponent<Kind<N>>(), ...);
    (go->AddComponent<Other<N>>(), ...);
}
}  // namespace

// Lookups by a base class keep their answers per dynamic type: more types than the fast table
// holds must still be answered right, the first time and from what was kept.
TEST_F(LifecycleTest, LookupByBaseClassHoldsOverManyComponentTypes) {
    auto* go = Make("Many");
    AddKinds(go, std::make_integer_sequence<int, 60>{});
    for (int pass = 0; pass < 2; ++pass) {
        std::vector<Numbered*> found = go->GetComponents<Numbered>();
        ASSERT_EQ(found.size(), 60u);
        for (int i = 0; i < 60; ++i) EXPECT_EQ(found[size_t(i)]->number, i);
        EXPECT_EQ(go->GetComponent<Other<59>>(), go->components().back().get());
        EXPECT_EQ(go->GetComponent<Kind<42>>()->number, 42);
        EXPECT_EQ(go->GetComponent<Recorder>(), nullptr);
    }
}

// Every change a hierarchy lookup can see moves the structure version; moves and value changes
// that no lookup sees leave it.
TEST_F(LifecycleTest, StructureVersionMovesWithWhatLookupsSee) {
    auto* root = Make("Root");
    auto* a = Make("A", root->transform());
    auto* b = Make("B", root->transform());
    auto* queued = root->AddComponent<Quiet>();
    struct Case {
        const char* change;
        std::function<void()> apply;
        bool moves;
    };
    const Case cases[] = {
        {"create", [&] { Make("C", root->transform()); }, true},
        {"add a component", [&] { a->AddComponent<Quiet>(); }, true},
        {"rename", [&] { a->SetName("A2"); }, true},
        {"switch off", [&] { b->SetActive(false); }, true},
        {"switch off again", [&] { b->SetActive(false); }, false},
        {"switch on", [&] { b->SetActive(true); }, true},
        {"reparent", [&] { b->transform()->SetParent(a->transform()); }, true},
        {"reorder", [&] { a->transform()->SetAsLastSibling(); }, true},
        {"move",
         [&] {
             a->transform()->SetPosition({1, 2, 3});
         },
         false},
        {"queue a component's destroy", [&] { Destroy(queued); }, true},
        {"destroy a component", [&] { DestroyImmediate(a->GetComponent<Quiet>()); }, true},
        {"destroy", [&] { DestroyImmediate(b); }, true},
    };
    for (const Case& c : cases) {
        const uint64_t before = scene().structureVersion();
        c.apply();
        EXPECT_EQ(scene().structureVersion() != before, c.moves) << c.change;
    }
}
