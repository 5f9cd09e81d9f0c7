#pragma once
#include <algorithm>
#include "engine/core/Core.hpp"

namespace Wyrmpath {

// The column of numbered pads in the shaft: completes the authored pads to Count, one new pad
// per frame, each IntervalLength below the one before and labelled (index + 1) x 5.
class FinishNumList : public Engine::Component {
public:
    float IntervalLength = 1.5f;  // 间隔长度
    int Count = 40;
    Engine::Prefab PfbGO;

    void Start() override {
        started_ = true;
        StartCoroutine(IEInit());
    }
    // The number on the lowest pad once the column is complete.
    int LastPadNumber() const { return std::max(Count, transform()->childCount()) * 5; }
    Engine::IEnumerator IEInit();
    // Raises Count; once the column has been built, builds the new pads the same way.
    void Extend(int count);
    Engine::IEnumerator IEExtend();

private:
    // Pad i (0-based) one interval below `pos`, which moves down to it.
    void AddPad(int i, Engine::Vector3& pos);
    bool started_ = false;
};

}  // namespace Wyrmpath
