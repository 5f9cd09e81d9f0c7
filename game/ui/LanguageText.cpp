#include "game/ui/LanguageText.hpp"
#include "toolkit/CommTools.hpp"

using namespace Engine;

bool LanguageText::LanguageIsChinese() { return TarnTools::CommTools::LanguageIsChinese(); }

void LanguageText::Awake() {
    _text = GetComponent<Text>();
    if (_text) _text->text = LanguageIsChinese() ? ChineseStr : EnglishStr;
}

void LanguageText::UpdateText(const std::vector<std::string>& strs) {
    if (_text) _text->text = TarnTools::CommTools::Format(LanguageIsChinese() ? ChineseStr : EnglishStr, strs);
}
