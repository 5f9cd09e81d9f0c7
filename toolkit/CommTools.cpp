#include "toolkit/CommTools.hpp"
#include <limits>
#include "engine/platform/Device.hpp"

namespace TarnTools {
using namespace Engine;

namespace {
// Wall-clock seconds (local) of a UTC instant in nanoseconds, with the fraction kept.
long double LocalWall(const Runtime& rt, int64_t utcNanos) {
    int64_t s = utcNanos / 1000000000;
    int64_t rem = utcNanos % 1000000000;
    if (rem < 0) {
        rem += 1000000000;
        --s;
    }
    return static_cast<long double>(s + rt.timeZone().OffsetAt(s)) + rem / 1e9L;
}
}  // namespace

int64_t CommTools::GetNoeDateTimeToLong() {
    Runtime& rt = Runtime::Current();
    long double now = LocalWall(rt, rt.clock().NowUtcNanos());
    long double epochLocal = static_cast<long double>(rt.timeZone().OffsetAt(0));
    return static_cast<int64_t>(now - epochLocal);  // truncates toward zero
}

LocalDateTime CommTools::ConvertLongToDateTime(int64_t timeStamp) {
    // The stamp becomes 100-ns ticks (its digits followed by "0000000"); a stamp too large for
    // that is clamped to the largest representable instead of failing.
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max() / 10000000;
    if (timeStamp > kMax) timeStamp = kMax;
    if (timeStamp < -kMax) timeStamp = -kMax;
    int64_t epochLocal = Runtime::Current().timeZone().OffsetAt(0);
    return DateTimeFromWallSeconds(epochLocal + timeStamp);
}

LocalDateTime CommTools::Now() { return Runtime::Current().LocalNow(); }

bool CommTools::IsSameDay(int64_t day) { return ConvertLongToDateTime(day).SameDate(Now()); }

void CommTools::RemoveChild(Transform* trans, bool isImmediate) {
    if (!trans) return;
    std::vector<Ref<GameObject>> doomed;
    auto walk = [&](auto&& self, GameObject* g) -> void {
        for (auto& ch : g->children()) {
            if (!ch->activeInHierarchy()) continue;
            doomed.emplace_back(ch.get());
            self(self, ch.get());
        }
    };
    walk(walk, trans->gameObject());
    for (auto& d : doomed)
        if (d) isImmediate ? DestroyImmediate(d.get()) : Destroy(d.get());
}

void CommTools::ChangeLayer(Transform* trans, int layer, bool isChangeSelf) {
    if (!trans) return;
    if (isChangeSelf) trans->gameObject()->SetLayer(layer);
    auto walk = [&](auto&& self, GameObject* g) -> void {
        for (auto& ch : g->children()) {
            if (!ch->activeInHierarchy()) continue;
            ch->SetLayer(layer);
            self(self, ch.get());
        }
    };
    walk(walk, trans->gameObject());
}

bool CommTools::LanguageIsChinese() {
    SystemLanguage l = Device::systemLanguage();
    return l == SystemLanguage::Chinese || l == SystemLanguage::ChineseSimplified ||
           l == SystemLanguage::ChineseTraditional;
}

std::string CommTools::Format(const std::string& f, const std::vector<std::string>& args) {
    std::string out;
    for (size_t i = 0; i < f.size(); ++i) {
        if (f[i] == '{' && i + 1 < f.size() && f[i + 1] == '{') {
            out += '{';
            ++i;
        } else if (f[i] == '}' && i + 1 < f.size() && f[i + 1] == '}') {
            out += '}';
            ++i;
        } else if (f[i] == '{') {
            size_t close = f.find('}', i);
            if (close == std::string::npos) {
                out += f.substr(i);
                break;
            }
            std::string idx = f.substr(i + 1, close - i - 1);
            bool digits = !idx.empty() && idx.find_first_not_of("0123456789") == std::string::npos;
            size_t n = digits ? std::stoul(idx) : args.size();
            out += n < args.size() ? args[n] : f.substr(i, close - i + 1);
            i = close;
        } else {
            out += f[i];
        }
    }
    return out;
}

std::string CommTools::GetLanguage(const std::string& chinese, const std::string& english,
                                   const std::vector<std::string>& strs) {
    return Format(LanguageIsChinese() ? chinese : english, strs);
}

std::vector<int> CommTools::RandomCountNumber(int count1, int count2) {
    if (count2 == 0) return {};
    std::vector<int> ary;
    for (int i = 0; i < count1; ++i) ary.push_back(i);
    return RandomCountNumber(ary, count2);
}

std::vector<int> CommTools::RandomCountNumber(std::vector<int>& ary, int count) {
    std::vector<int> out;
    int n = std::min<int>(count, static_cast<int>(ary.size()));
    for (int i = 0; i < n; ++i) {
        int idx = Engine::Random::Range(0, static_cast<int>(ary.size()));
        out.push_back(ary[idx]);
        ary.erase(ary.begin() + idx);
    }
    return out;
}

}  // namespace TarnTools
