/*
 * Works out the system language from an override or, failing that, from the locale variables. The
 * environment is read again on each call, since nothing is cached. Locale text is normalized and
 * then matched by prefix and subtag.
 */
#include "engine/platform/Device.hpp"
#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace Engine {

Device& Device::Get(Runtime& rt) {
    if (auto* d = rt.GetSystem<Device>()) return *d;
    return *rt.AddSystem(std::make_unique<Device>());
}

SystemLanguage Device::ParseLanguage(const std::string& tagIn) {
    std::string tag = tagIn;
    // The unsigned char parameter matters because tolower is undefined for negative char values.
    std::transform(tag.begin(), tag.end(), tag.begin(), [](unsigned char c) { return std::tolower(c); });
    std::replace(tag.begin(), tag.end(), '_', '-');
    if (tag.empty()) return SystemLanguage::Unknown;
    auto dot = tag.find_first_of(".@");
    // Cuts the encoding or modifier: "zh_CN.UTF-8" is "zh-cn.utf-8" by now and becomes "zh-cn".
    if (dot != std::string::npos) tag = tag.substr(0, dot);
    if (tag == "c" || tag == "posix") return SystemLanguage::English;
    // The size or dash test rejects longer codes that merely start with "zh"; "zha" ends as Other.
    if (tag.rfind("zh", 0) == 0 && (tag.size() == 2 || tag[2] == '-')) {
        if (tag.find("hant") != std::string::npos || tag.find("-tw") != std::string::npos ||
            tag.find("-hk") != std::string::npos || tag.find("-mo") != std::string::npos)
            return SystemLanguage::ChineseTraditional;
        if (tag.find("hans") != std::string::npos || tag.find("-cn") != std::string::npos ||
            tag.find("-sg") != std::string::npos)
            return SystemLanguage::ChineseSimplified;
        // Plain "zh" has no script or region to decide by.
        return SystemLanguage::Chinese;
    }
    if (tag.rfind("en", 0) == 0 && (tag.size() == 2 || tag[2] == '-')) return SystemLanguage::English;
    return SystemLanguage::Other;
}

const char* Device::LanguageName(SystemLanguage l) {
    switch (l) {
        case SystemLanguage::English: return "English";
        case SystemLanguage::Chinese: return "Chinese";
        case SystemLanguage::ChineseSimplified: return "ChineseSimplified";
        case SystemLanguage::ChineseTraditional: return "ChineseTraditional";
        case SystemLanguage::Other: return "Other";
        case SystemLanguage::Unknown: return "Unknown";
    }
    // Reached only by a value outside the enumerators.
    return "Unknown";
}

SystemLanguage Device::FromEnvironment() {
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG", "LANGUAGE"}) {
        const char* v = std::getenv(var);
        // A variable set to empty text counts as unset, so the search moves on.
        if (v && *v) {
            std::string s = v;
            // Keeps the first entry of a colon list: "zh_TW:en" gives "zh_TW". Without a colon,
            // the whole text is kept.
            return ParseLanguage(s.substr(0, s.find(':')));
        }
    }
    return SystemLanguage::Unknown;
}

// Tests whether an override is present, so an override of Unknown also wins over the environment.
SystemLanguage Device::language() const { return override_ ? *override_ : FromEnvironment(); }

}  // namespace Engine
