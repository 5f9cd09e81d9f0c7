#pragma once
#include <string>
#include <vector>
#include "engine/core/Core.hpp"
#include "engine/ui/Text.hpp"

// A label with a Chinese and an English text; the device language picks one when the label is
// created.
class LangText : public Engine::Component {
public:
    std::string ChineseStr;
    std::string EnglishStr;

    // Chinese, Simplified Chinese or Traditional Chinese.
    static bool LanguageIsChinese();

    void Awake() override;
    // Shows the chosen text with {0}, {1}, ... replaced by the arguments.
    void UpdateText(const std::vector<std::string>& strs);

private:
    Engine::Ref<Engine::Text> _text;
};
