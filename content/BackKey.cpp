#include "content/BackKey.hpp"
#include <array>
#include "content/MainScene.hpp"
#include "content/UiKit.hpp"
#include "engine/ui/FillsScreen.hpp"
#include "engine/platform/Input.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/Ui.hpp"
#include "engine/ui/UiPath.hpp"
#include "game/ads/HostStandIn.hpp"
#include "game/ads/PeloraAdsManager.hpp"
#include "game/flow/GameManager.hpp"
#include "game/ui/MainPanel.hpp"
#include "game/ui/SettingPanel.hpp"
#include "game/ui/UIManager.hpp"

namespace Wyrmpath::Content {

using namespace Engine;
using namespace UiKit;

namespace {

// The controls that close a card, in the order they are tried.
constexpr std::array<const char*, 7> kCloseControls = {"BtnEvent_Close",
                                                       "_ButtonClose",
                                                       "_ButtonBack",
                                                       "BtnEvent_BackMain",
                                                       "ButtonNext",
                                                       "BtnEvent_CloseVideo",
                                                       "BtnEvent_CloseInterstitial"};
// Canvas children that are the level's frame, not cards over it.
bool IsFrame(const std::string& name) {
    static const std::array<const char*, 8> kFrame = {"GamePanel",  "MainPanel", "TopPanel", "CoinAnimation",
                                                      "DebugPanel", "objui",     "Banner",   "PlanTest"};
    for (const char* f : kFrame)
        if (name == f) return true;
    return false;
}

GameObject* FindActive(GameObject* root, const std::string& name) {
    if (!root || !root->activeInHierarchy()) return nullptr;
    if (root->name() == name) return root;
    for (auto& c : root->children())
        if (GameObject* g = FindActive(c.get(), name)) return g;
    return nullptr;
}

bool HasButton(GameObject* g) {
    for (auto* b : g->GetComponentsInChildren<Button>(false))
        if (b->isActiveAndEnabled()) return true;
    return false;
}

// Taps the control's centre when the tap would land on it (nothing covers it, it takes taps).
bool Tap(GameObject* control) {
    auto* rect = dynamic_cast<RectTransform*>(control->transform());
    auto* button = control->GetComponent<Button>();
    if (!rect || !button || !button->isActiveAndEnabled() || !button->interactable) return false;
    EventSystem& es = EventSystem::Get(Runtime::Current());
    const Vector3 c = rect->WorldCenter();
    if (es.HandlerAt({c.x, c.y}) != button) return false;
    es.Click({c.x, c.y});
    return true;
}

// The cards open now, the one drawn last first: the host's stand-in over the game's canvas.
std::vector<GameObject*> OpenCards(Transform* canvas) {
    std::vector<GameObject*> out;
    auto walk = [&](GameObject* root) {
        if (!root) return;
        const auto& kids = root->children();
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
            GameObject* g = it->get();
            if (!g->activeInHierarchy() || IsFrame(g->name())) continue;
            if (g->name() == "GameOnline" || g->name() == "AppNetwork") {
                // Their dialogs are cards; the icon and the watcher are not.
                GameObject* dialog = FindActive(g, g->name() == "GameOnline" ? "_RewardDelog" : "_Popup");
                if (dialog) out.push_back(dialog);
                continue;
            }
            // A popup's title raised over the top bar has no controls of its own.
            if (HasButton(g) || g->name() == "LoadingPanel") out.push_back(g);
        }
    };
    for (auto& root : Runtime::Current().scene().roots())
        if (root->name() == HostStandIn::kObjectName && root->activeInHierarchy()) walk(root.get());
    walk(canvas ? canvas->gameObject() : nullptr);
    return out;
}

}  // namespace

void BackKey::Update() {
    if (Input::GetKeyDown(int32_t(KeyCode::Back)) || Input::GetKeyDown(int32_t(KeyCode::Escape))) {
        const std::string did = Press();
        Log::Message("Back: " + did);
    }
}

std::string BackKey::Press() {
    UIManager* ui = UIManager::Instance();
    Canvas* canvas = ui ? ui->Canvas() : nullptr;
    const auto cards = OpenCards(canvas ? canvas->transform() : nullptr);
    if (!cards.empty()) {
        GameObject* top = cards.front();
        for (const char* name : kCloseControls)
            if (GameObject* control = FindActive(top, name); control && Tap(control))
                return "closed " + UiPath::Of(top) + " with " + name;
        // A backdrop that closes on a tap (the about box).
        if (top->GetComponent<Button>() && Tap(top)) return "closed " + UiPath::Of(top);
        return "kept " + UiPath::Of(top) + " (no close control shown)";
    }
    if (!ui) return "nothing to do";
    if (MainPanel* main = ui->GetUI<MainPanel>(); main && main->IsOpened()) {
        if (GameObject* q = quitPanelGO.get()) q->SetActive(true);
        return "asked whether to quit";
    }
    if (GameManager::GameState == EnumGameState::Playing) {
        ui->OpenUI<SettingPanel>();
        return "paused the level";
    }
    return "nothing to do";
}

void BackKey::BtnEvent_Quit() {
    if (GameObject* q = quitPanelGO.get()) q->SetActive(false);
    if (PeloraAdsManager* host = PeloraAdsManager::Instance()) host->Quit();
}

void BackKey::BtnEvent_Close() {
    if (GameObject* q = quitPanelGO.get()) q->SetActive(false);
}

void BuildBackKey(Transform* canvas) {
    BackKey* back = nullptr;
    SpawnWired("BackKey", [&](GameObject& go) { back = go.AddComponent<BackKey>(); });
    // Built with hooks held, so its labels take the device language's texts when they wake.
    GameObject* panel = SpawnWired("QuitPanel", [&](GameObject& go) {
        go.transform()->SetParent(canvas, false);
        Rect(go)->Stretch();
        Transform* t = go.transform();
        Image* dim = UiBuilder::CreateImage("Backdrop", t, nullptr, Ui::kDim);
        dim->gameObject()->AddComponent<FillsScreen>();
        Image* card = UiBuilder::CreateImage("Card", t, Rounded(56.f), Ui::kWhite);
        card->raycastTarget = false;
        Place(card, {0.5f, 0.5f}, {0.f, 0.f}, {860.f, 600.f});
        Text* title = Label(card->transform(), "Title", "Quit the game?", "退出游戏？", 72.f, Ui::kInk);
        Place(title, {0.5f, 1.f}, {0.f, -90.f}, {780.f, 110.f});
        Text* hint = Label(card->transform(), "Hint", "Your progress is saved", "进度已自动保存", 46.f, Ui::kInkSoft);
        Place(hint, {0.5f, 1.f}, {0.f, -200.f}, {780.f, 80.f});
        Button* quit = ChunkyButton(card->transform(), "BtnEvent_Quit", Ui::kBlue, Ui::kBlueEdge, {0.5f, 0.f},
                                    {-195.f, 70.f}, {340.f, 150.f}, Call(back, &BackKey::BtnEvent_Quit));
        Text* ql = Label(quit->transform(), "Label", "Quit", "退出", 58.f, Ui::kWhite);
        ql->rectTransform()->Stretch(28.f, 10.f, 28.f, 0.f);
        Outline(ql, Ui::kBlueEdge, 3.f);
        Button* stay = ChunkyButton(card->transform(), "BtnEvent_Close", Ui::kPrimary, Ui::kPrimaryEdge, {0.5f, 0.f},
                                    {195.f, 70.f}, {340.f, 150.f}, Call(back, &BackKey::BtnEvent_Close));
        Text* sl = Label(stay->transform(), "Label", "Play on", "继续游戏", 58.f, Ui::kWhite);
        sl->rectTransform()->Stretch(28.f, 10.f, 28.f, 0.f);
        Outline(sl, Ui::kPrimaryEdge, 3.f);
    });
    if (Transform* cover = canvas->Find("LoadingPanel")) panel->transform()->SetSiblingIndex(cover->GetSiblingIndex());
    panel->SetActive(false);
    back->quitPanelGO = panel;
}

}  // namespace Wyrmpath::Content
