#include "toolkit/ui/LanguageText.hpp"
#include "toolkit/CommTools.hpp"

namespace TarnTools {
using namespace Engine;

void LanguageText::Awake() {
    _text = GetComponent<Text>();
    if (_text) _text->text = CommTools::LanguageIsChinese() ? ChineseStr : EnglishStr;
}

void LanguageText::UpdateText(const std::vector<std::string>& strs) {
    if (_text) _text->text = CommTools::Format(CommTools::LanguageIsChinese() ? ChineseStr : EnglishStr, strs);
}

}  // namespace TarnTools
