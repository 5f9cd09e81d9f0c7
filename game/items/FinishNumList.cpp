#include "game/items/FinishNumList.hpp"
#include "engine/render/TextMesh3D.hpp"

namespace Wyrmpath {
using namespace Engine;

void FinishNumList::AddPad(int i, Vector3& pos) {
    GameObject* pad = Instantiate(PfbGO, transform());
    pad->SetName("NumNode" + std::to_string(i + 1));
    pos.y -= IntervalLength;
    pad->transform()->SetLocalPosition(pos);
    if (auto* label = pad->GetComponentInChildren<TextMesh3D>(true)) label->text = std::to_string((i + 1) * 5);
    pad->SetActive(true);
}

IEnumerator FinishNumList::IEInit() {
    const int n = transform()->childCount();
    if (n >= Count || !PfbGO) co_return;
    // With no authored pad the column starts at its own origin.
    Vector3 pos = n > 0 ? transform()->GetChild(n - 1)->localPosition() : Vec3::zero;
    for (int i = std::max(n - 1, 0); i <= Count - 1; ++i) {
        if (i < 2) continue;
        AddPad(i, pos);
        co_await WaitForEndOfFrame();
    }
}

void FinishNumList::Extend(int count) {
    if (count <= Count) return;
    Count = count;
    if (!started_ || !gameObject()->activeInHierarchy()) return;
    // A column still being built carries on from the pads it has.
    StopAllCoroutines();
    StartCoroutine(IEExtend());
}

IEnumerator FinishNumList::IEExtend() {
    // Unlike the first build, which starts over at the last authored pad's index, this one
    // carries on after the last pad so the labels keep matching their depth.
    const int n = transform()->childCount();
    if (n >= Count || !PfbGO) co_return;
    Vector3 pos = n > 0 ? transform()->GetChild(n - 1)->localPosition() : Vec3::zero;
    for (int i = std::max(n, 2); i <= Count - 1; ++i) {
        AddPad(i, pos);
        co_await WaitForEndOfFrame();
    }
}

}  // namespace Wyrmpath
