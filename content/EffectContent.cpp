#include "content/EffectContent.hpp"

namespace Wyrmpath::Content {
using namespace Engine;

void RegisterEffectContent(Runtime& rt) {
    auto& res = rt.resources();
    res.RegisterTemplate(kFogEffectPath, [](GameObject&) {});
    res.RegisterTemplate(kLevelUpEffectPath, [](GameObject&) {});
    res.RegisterTemplate(kLevelDownEffectPath, [](GameObject&) {});
}

}  // namespace Wyrmpath::Content
