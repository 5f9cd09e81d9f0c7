#include "game/ui/SettingPanel.hpp"
#include "game/audio/AudioManager.hpp"
#include "game/data/DataManager.hpp"

namespace Wyrmpath {
using namespace Engine;

namespace {
void Click() {
    if (auto* am = AudioManager::Instance()) am->PlayAudio(EnumAudioType::Button);
}
}  // namespace

void SettingPanel::Start() {
    UIPanel::Start();
    if (AudioToggle) AudioToggle->SetIsOn(DataManager::PlayerData->IsAudio);
    if (VibrationToggle) VibrationToggle->SetIsOn(DataManager::PlayerData->IsVibration);
}

void SettingPanel::OnShow() {
    UIPanel::OnShow();
    Time::SetTimeScale(0.f);
}

void SettingPanel::OnHide() {
    UIPanel::OnHide();
    Time::SetTimeScale(1.f);
}

void SettingPanel::ToggleEvent_Audio() {
    if (auto* dm = DataManager::Instance()) dm->OpenOrCloseAudio(AudioToggle && AudioToggle->isOn());
    Click();
}

void SettingPanel::ToggleEvent_Vibration() {
    Click();
    if (auto* dm = DataManager::Instance()) dm->OpenOrCloseVibration(VibrationToggle && VibrationToggle->isOn());
}

}  // namespace Wyrmpath
