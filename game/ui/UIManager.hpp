#pragma once
#include <map>
#include <string>
#include <typeindex>
#include "engine/core/Core.hpp"
#include "engine/ui/Canvas.hpp"
#include "toolkit/ui/ResourceAttribute.hpp"
#include "toolkit/ui/UIPanel.hpp"

namespace Wyrmpath {

// Keeps one panel per class and opens, fetches or closes a panel by naming its class. The
// registry is filled once, when the manager is created, from the panels under it; a class that
// declares a resource path is created from its template on first opening.
class UIManager : public Engine::Component {
public:
    static UIManager* Instance() { return instance_->get(); }

    Engine::Ref<Engine::GameObject> DebugPanelGO;    // may be absent
    Engine::Ref<Engine::GameObject> LoadingPanelGO;  // may be absent
    Engine::Ref<Engine::GameObject> UICameraShowGO;  // may be absent here (no showcase camera yet)

    // The first canvas on the manager's object or below it.
    Engine::Canvas* Canvas() const { return canvas_.get(); }

    // Registers every panel under the manager (the first of a class in hierarchy order wins,
    // later ones lose their component) and hides them all.
    void Awake() override;
    void OnDestroy() override;

    template <class T>
    T* OpenUI();
    template <class T>
    T* GetUI() const;
    template <class T>
    void CloseUI();

    void ShowLoadingPanel(bool isShow);
    // Clones the template at the resource path under uiParent, named uiName; none when the
    // template is missing or has no UIItemBase at its root.
    TarnTools::UIItemBase* CreateUI(const TarnTools::ResourceAttribute& uIResource, const std::string& uiName,
                                    Engine::Transform* uiParent);

    size_t registeredCount() const { return _panels.size(); }

private:
    TarnTools::UIPanel* Registered(std::type_index type) const;
    static Engine::RuntimeLocal<Engine::Ref<UIManager>> instance_;
    Engine::Ref<Engine::Canvas> canvas_;
    std::map<std::type_index, Engine::Ref<TarnTools::UIPanel>> _panels;
};

// The class's simple name (without namespaces), the name a created panel gets.
std::string SimpleClassName(const std::type_info& type);

template <class T>
T* UIManager::OpenUI() {
    if (TarnTools::UIPanel* p = Registered(typeid(T))) {
        p->Show();
    } else if constexpr (TarnTools::HasResourceAttribute<T>) {
        Engine::Transform* parent = canvas_ ? canvas_->transform() : transform();
        auto* item = CreateUI(TarnTools::ResourceOf<T>(), SimpleClassName(typeid(T)), parent);
        if (auto* panel = dynamic_cast<TarnTools::UIPanel*>(item)) _panels[typeid(T)] = panel;
    }
    return GetUI<T>();
}

template <class T>
T* UIManager::GetUI() const {
    return dynamic_cast<T*>(Registered(typeid(T)));
}

template <class T>
void UIManager::CloseUI() {
    if (TarnTools::UIPanel* p = Registered(typeid(T))) p->Hide();
}

}  // namespace Wyrmpath
