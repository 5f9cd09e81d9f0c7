#pragma once
#include <optional>
#include <string>
#include "engine/core/Runtime.hpp"

namespace Engine {

enum class SystemLanguage { English, Chinese, ChineseSimplified, ChineseTraditional, Other, Unknown };

// Facts about the device the game runs on: its language (from the locale, overridable) and local time.
class Device final : public EngineSystem {
public:
    static Device& Get(Runtime& rt);
    // "zh-Hans", "zh_CN.UTF-8", "zh-TW", "zh", "en_US", "C"... An empty text means unknown.
    static SystemLanguage ParseLanguage(const std::string& tag);
    static const char* LanguageName(SystemLanguage l);

    SystemLanguage language() const;
    void SetLanguageOverride(std::optional<SystemLanguage> l) { override_ = l; }
    // From LC_ALL, LC_MESSAGES, LANG, LANGUAGE (first set).
    static SystemLanguage FromEnvironment();

    // Static access on the current runtime.
    static SystemLanguage systemLanguage() { return Get(Runtime::Current()).language(); }

private:
    std::optional<SystemLanguage> override_;
};

}  // namespace Engine
