#pragma once
#include <cstdint>
#include "engine/core/Core.hpp"

namespace Wyrmpath {

// Debug panel: its buttons fire the bridge's requests.
class PeloraTest : public Engine::Component {
public:
    void BtnEvent_ShowBanner(int32_t num);
    void BtnEvent_CloseBanner(int32_t num);
    void BtnEvent_ShowChaPing();
    void BtnEvent_ShowVideo();
    void VideoCallback();
};

}  // namespace Wyrmpath
