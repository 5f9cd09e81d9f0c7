#include "game/ads/AppNetwork.hpp"
#include "engine/platform/Reachability.hpp"

namespace Wyrmpath {
using namespace Engine;

bool AppNetwork::Reachable() { return Reachability::InternetReachability() != NetworkReachability::NotReachable; }

bool AppNetwork::popupShown() const { return _Popup && _Popup->activeSelf(); }

void AppNetwork::Awake() {
    if (_Popup) _Popup->SetActive(false);
}

void AppNetwork::Start() {
    InvokeRepeating([this] { DeteNetwork(); }, kFirstCheck, kCheckPeriod, "DeteNetwork");
}

void AppNetwork::Update() {
    if (Reachable())
        Close();
    else
        Log::Message("当前没有网络！");
}

void AppNetwork::DeteNetwork() {
    if (!Reachable()) Show();
}

void AppNetwork::Show() {
    if (!_Popup || popupShown()) return;
    _Popup->SetActive(true);
    Time::SetTimeScale(0.f);
}

void AppNetwork::Close() {
    if (!popupShown()) return;
    _Popup->SetActive(false);
    Time::SetTimeScale(1.f);
}

}  // namespace Wyrmpath
