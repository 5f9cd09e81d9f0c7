#include "game/ui/UIManager.hpp"
#include <cxxabi.h>
#include <cstdlib>
#include <memory>
#include "game/flow/GameManager.hpp"

namespace Wyrmpath {
using namespace Engine;
using TarnTools::UIPanel;

Engine::RuntimeLocal<Engine::Ref<UIManager>> UIManager::instance_;

std::string SimpleClassName(const std::type_info& type) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                     std::free);
    std::string name = status == 0 && demangled ? demangled.get() : type.name();
    auto colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

void UIManager::Awake() {
    instance_ = this;
    canvas_ = GetComponentInChildren<Engine::Canvas>(true);
    for (UIPanel* panel : GetComponentsInChildren<UIPanel>(true)) {
        std::type_index type(typeid(*panel));
        if (Registered(type))
            Destroy(panel);
        else
            _panels[type] = panel;
        panel->Hide();
    }
    if (UICameraShowGO) UICameraShowGO->SetActive(true);
    if (DebugPanelGO) {
        GameManager* gm = GameManager::Instance();
        DebugPanelGO->SetActive(gm && gm->IsDebug);
    }
}

void UIManager::OnDestroy() {
    if (instance_->get() == this) instance_->reset();
}

UIPanel* UIManager::Registered(std::type_index type) const {
    auto it = _panels.find(type);
    return it == _panels.end() ? nullptr : it->second.get();
}

void UIManager::ShowLoadingPanel(bool isShow) {
    if (LoadingPanelGO) LoadingPanelGO->SetActive(isShow);
}

TarnTools::UIItemBase* UIManager::CreateUI(const TarnTools::ResourceAttribute& uIResource, const std::string& uiName,
                                           Transform* uiParent) {
    Prefab prefab = Resources::LoadTemplate(uIResource.ResourcePath);
    if (!prefab) return nullptr;
    // Built under an inactive holder first, so a template that is not a UI element is dropped
    // before any of its hooks runs.
    GameObject* holder = GameObject::Create("UICreateHolder");
    holder->SetActive(false);
    GameObject* clone = Instantiate(prefab, holder->transform(), false);
    auto* item = clone->GetComponent<TarnTools::UIItemBase>();
    if (item) {
        clone->SetName(uiName);
        clone->transform()->SetParent(uiParent, false);
    }
    DestroyImmediate(holder);
    return item;
}

}  // namespace Wyrmpath
