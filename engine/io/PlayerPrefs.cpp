// The runtime's store and the static access to it; apart from the store itself, which needs no runtime.
#include "engine/io/SettingsStore.hpp"

namespace Engine {

SettingsStore& SettingsStore::Get(Runtime& rt) {
    if (auto* s = rt.GetSystem<SettingsStore>()) return *s;
    return *rt.AddSystem(std::make_unique<SettingsStore>(":memory:"));
}

static SettingsStore& Cur() { return SettingsStore::Get(Runtime::Current()); }
int PlayerPrefs::GetInt(const std::string& k, int d) { return Cur().GetInt(k, d); }
float PlayerPrefs::GetFloat(const std::string& k, float d) { return Cur().GetFloat(k, d); }
std::string PlayerPrefs::GetString(const std::string& k, const std::string& d) { return Cur().GetString(k, d); }
void PlayerPrefs::SetInt(const std::string& k, int v) { Cur().SetInt(k, v); }
void PlayerPrefs::SetFloat(const std::string& k, float v) { Cur().SetFloat(k, v); }
void PlayerPrefs::SetString(const std::string& k, const std::string& v) { Cur().SetString(k, v); }
bool PlayerPrefs::HasKey(const std::string& k) { return Cur().HasKey(k); }
void PlayerPrefs::DeleteKey(const std::string& k) { Cur().DeleteKey(k); }
void PlayerPrefs::DeleteAll() { Cur().DeleteAll(); }

}  // namespace Engine
