#include <string>
#include <vector>
#include "content/MainScene.hpp"
#include "engine/ui/Ui.hpp"
#include "game/ui/UIManager.hpp"
#include "support/GameFixture.hpp"
#include "toolkit/ui/UIPanel.hpp"

using namespace Engine;
using namespace Wyrmpath;

namespace {

// Counts its hooks; several classes so the registry can hold more than one.
struct Counts {
    int shows = 0, hides = 0;
};
class PanelA : public TarnTools::UIPanel {
public:
    Counts counts;

protected:
    void OnShow() override { ++counts.shows; }
    void OnHide() override { ++counts.hides; }
};
class PanelB : public PanelA {};
class CreatedPanel : public PanelA {
public:
    static constexpr const char* ResourcePath = "Test/UI/CreatedPanel";
};
class NotAnItemPanel : public PanelA {
public:
    static constexpr const char* ResourcePath = "Test/UI/NotAnItem";
};
class MissingPanel : public PanelA {};

class UIManagerTest : public WyrmTest::GameFixture {
protected:
    // Canvas "Canvas" with the manager; build adds the panels before the manager wakes.
    UIManager* MakeManager(const std::function<void(Transform* canvas)>& build, GameObject* const* debugGO = nullptr) {
        UIManager* m = nullptr;
        Content::SpawnWired("Canvas", [&](GameObject& go) {
            go.AddComponent<RectTransform>();
            go.AddComponent<Canvas>();
            build(go.transform());
            m = go.AddComponent<UIManager>();
            m->DebugPanelGO = debugGO ? *debugGO : nullptr;
        });
        return m;
    }
    template <class T>
    T* AddPanel(Transform* parent, const std::string& name) {
        GameObject* g = GameObject::Create(name, parent);
        g->AddComponent<RectTransform>();
        return g->AddComponent<T>();
    }
};

}  // namespace

TEST_F(UIManagerTest, FirstPanelOfAClassInHierarchyOrderWinsAndEveryPanelStartsHidden) {
    PanelA *first = nullptr, *nested = nullptr, *later = nullptr;
    PanelB* other = nullptr;
    UIManager* m = MakeManager([&](Transform* c) {
        GameObject* group = GameObject::Create("Group", c);
        group->AddComponent<RectTransform>();
        first = AddPanel<PanelA>(group->transform(), "First");  // depth first: before the sibling below
        nested = AddPanel<PanelA>(first->transform(), "Nested");
        later = AddPanel<PanelA>(c, "Later");
        other = AddPanel<PanelB>(c, "Other");
    });
    EXPECT_EQ(m->GetUI<PanelA>(), first);
    EXPECT_EQ(m->GetUI<PanelB>(), other);
    EXPECT_EQ(m->registeredCount(), 2u);
    for (PanelA* p : {first, nested, later, static_cast<PanelA*>(other)}) {
        EXPECT_FALSE(p->gameObject()->activeSelf()) << p->name();
        EXPECT_EQ(p->counts.hides, 1) << p->name();
    }
    Ref<PanelA> laterRef(later), nestedRef(nested);
    Frames(1);
    EXPECT_FALSE(laterRef) << "a duplicate loses its component at the end of the frame";
    EXPECT_FALSE(nestedRef);
    EXPECT_NE(GameObject::Find("Canvas"), nullptr);
    EXPECT_NE(scene().Find("Canvas/Later", true), nullptr) << "its object stays";
}

TEST_F(UIManagerTest, ShowAndHideRunTheirHooksWhateverTheStateAndOnOffFlips) {
    PanelA* a = nullptr;
    UIManager* m = MakeManager([&](Transform* c) { a = AddPanel<PanelA>(c, "A"); });
    ASSERT_EQ(m->OpenUI<PanelA>(), a);
    ASSERT_EQ(m->OpenUI<PanelA>(), a);
    EXPECT_EQ(a->counts.shows, 2);
    EXPECT_TRUE(a->IsOpened());

    m->CloseUI<PanelA>();
    m->CloseUI<PanelA>();
    EXPECT_EQ(a->counts.hides, 3);  // one at start, two closes
    EXPECT_FALSE(a->IsOpened());

    a->OnOff();
    EXPECT_TRUE(a->IsOpened());
    EXPECT_EQ(a->counts.shows, 3);
    a->OnOff();
    EXPECT_FALSE(a->IsOpened());
    EXPECT_EQ(a->counts.hides, 4);
}

TEST_F(UIManagerTest, IsOpenedReadsTheOwnFlagEvenUnderAHiddenParent) {
    PanelA* a = nullptr;
    GameObject* holder = nullptr;
    UIManager* m = MakeManager([&](Transform* c) {
        holder = GameObject::Create("Holder", c);
        holder->AddComponent<RectTransform>();
        a = AddPanel<PanelA>(holder->transform(), "A");
    });
    holder->SetActive(false);
    m->OpenUI<PanelA>();
    EXPECT_TRUE(a->IsOpened());
    EXPECT_FALSE(a->gameObject()->activeInHierarchy());
}

TEST_F(UIManagerTest, UnregisteredClassesGiveNoneUnlessTheyNameATemplate) {
    rt().resources().RegisterTemplate(CreatedPanel::ResourcePath, [](GameObject& root) {
        root.AddComponent<RectTransform>();
        root.AddComponent<CreatedPanel>();
        root.SetActive(false);  // the template's own flag decides whether it shows
    });
    rt().resources().RegisterTemplate(NotAnItemPanel::ResourcePath, [](GameObject& root) {
        root.AddComponent<RectTransform>();
        GameObject::Create("Child", root.transform())
            ->AddComponent<RectTransform>()
            ->gameObject()
            ->AddComponent<NotAnItemPanel>();
    });
    UIManager* m = MakeManager([](Transform*) {});

    EXPECT_EQ(m->OpenUI<MissingPanel>(), nullptr);
    EXPECT_EQ(m->GetUI<MissingPanel>(), nullptr);
    m->CloseUI<MissingPanel>();  // nothing to do

    CreatedPanel* created = m->OpenUI<CreatedPanel>();
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->gameObject()->name(), "CreatedPanel");
    EXPECT_EQ(created->transform()->parent(), m->Canvas()->transform());
    EXPECT_EQ(created->counts.shows, 0) << "a panel made by OpenUI is not shown by it";
    EXPECT_FALSE(created->IsOpened());
    EXPECT_EQ(m->GetUI<CreatedPanel>(), created);
    m->OpenUI<CreatedPanel>();
    EXPECT_EQ(created->counts.shows, 1);

    EXPECT_EQ(m->OpenUI<NotAnItemPanel>(), nullptr) << "the template's root is not a UI element";
    EXPECT_EQ(m->registeredCount(), 1u);
    EXPECT_EQ(scene().FindObjectOfType<NotAnItemPanel>(true), nullptr);
}

TEST_F(UIManagerTest, DebugPanelFollowsTheDebugSwitchAndTheLoadingCoverItsCalls) {
    MakeDataManager();
    for (bool debug : {false, true}) {
        SCOPED_TRACE(debug);
        Content::SpawnWired("GameManager", [&](GameObject& go) { go.AddComponent<GameManager>()->IsDebug = debug; });
        GameObject* debugGO = nullptr;
        GameObject* loading = nullptr;
        UIManager* m = MakeManager(
            [&](Transform* c) {
                debugGO = GameObject::Create("DebugPanel", c);
                loading = GameObject::Create("Loading", c);
            },
            &debugGO);
        EXPECT_EQ(debugGO->activeSelf(), debug);

        m->ShowLoadingPanel(true);  // no cover wired: nothing happens
        m->LoadingPanelGO = loading;
        m->ShowLoadingPanel(false);
        EXPECT_FALSE(loading->activeSelf());
        m->ShowLoadingPanel(true);
        EXPECT_TRUE(loading->activeSelf());
        DestroyImmediate(m->gameObject());
        DestroyImmediate(GameManager::Instance()->gameObject());
    }
}

TEST(UIManagerNames, ACreatedPanelIsNamedAfterTheClassWithoutItsNamespace) {
    EXPECT_EQ(SimpleClassName(typeid(Wyrmpath::UIManager)), "UIManager");
    EXPECT_EQ(SimpleClassName(typeid(int)), "int");
}
