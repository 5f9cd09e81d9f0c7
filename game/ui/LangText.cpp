#include "game/ui/LangText.hpp"
#include "toolkit/CommTools.hpp"

using namespace Engine;

bool LangText::LanguageIsChinese() { return TarnTools::CommTools::LanguageIsChinese(); }

void LangText::Awake() {
    _text = GetComponent<Text>();
    if (_text) _text->text = LanguageIsChinese() ? ChineseStr : EnglishStr;
}

void LangText::UpdateText(const std::vector<std::string>& strs) {
    if (_text) _text->text = TarnTools::CommTools::Format(LanguageIsChinese() ? ChineseStr : EnglishStr, strs);
}
