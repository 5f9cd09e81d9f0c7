#pragma once
// Layout of a level's top-down picture: where the columns break, so that no item is cut in
// two, and where the labels go, so that none covers another.
#include <algorithm>
#include <cmath>
#include <vector>

namespace LevelPreview {

// A stretch of track one thing takes up, from z0 to z1.
struct Span {
    float z0, z1;
};

// The z at which each column starts (the first is `start`), for columns about `length` long.
// A break that would fall inside a span moves to the nearest free z at most `slack` away.
inline std::vector<float> ColumnStarts(float start, float end, float length, const std::vector<Span>& spans, float slack) {
    auto free = [&](float z) {
        for (const Span& s : spans)
            if (z > s.z0 - 0.3f && z < s.z1 + 0.3f) return false;
        return true;
    };
    std::vector<float> out = {start};
    for (float at = start + length; at < end - length * 0.25f;) {
        float chosen = at;
        for (float d = 0.f; d <= slack; d += 0.25f) {
            if (free(at - d) && at - d > out.back() + length * 0.5f) {
                chosen = at - d;
                break;
            }
            if (free(at + d)) {
                chosen = at + d;
                break;
            }
        }
        out.push_back(chosen);
        at = chosen + length;
    }
    return out;
}

// The column whose stretch holds z (the first below the first start, the last past the end).
inline int ColumnOf(const std::vector<float>& starts, float z) {
    int k = 0;
    while (k + 1 < static_cast<int>(starts.size()) && z >= starts[static_cast<size_t>(k + 1)]) ++k;
    return k;
}

struct Rect {
    float x0, y0, x1, y1;
    bool Overlaps(const Rect& o, float pad) const {
        return x0 < o.x1 + pad && o.x0 < x1 + pad && y0 < o.y1 + pad && o.y0 < y1 + pad;
    }
};

// Keeps the labels placed so far; a new one moves up or down in steps of its own height until
// it is clear of them all (or stays where it was asked for when there is no room).
class LabelPlacer {
public:
    Rect Place(const Rect& wanted, int tries = 6) {
        const float h = wanted.y1 - wanted.y0;
        for (int i = 0; i <= 2 * tries; ++i) {
            const float dy = (i % 2 ? -1.f : 1.f) * static_cast<float>((i + 1) / 2) * (h + kPad);
            const Rect r{wanted.x0, wanted.y0 + dy, wanted.x1, wanted.y1 + dy};
            if (Clear(r)) return Keep(r);
        }
        return Keep(wanted);
    }
    Rect Keep(const Rect& r) {
        placed_.push_back(r);
        return r;
    }
    bool Clear(const Rect& r) const {
        return std::none_of(placed_.begin(), placed_.end(), [&](const Rect& p) { return r.Overlaps(p, kPad); });
    }

private:
    static constexpr float kPad = 2.f;
    std::vector<Rect> placed_;
};

}  // namespace LevelPreview
