#pragma once
#include <string>
#include "engine/core/Core.hpp"

namespace ADUtil {

// The older on/off switch of the plan server, asked once before the component's first frame.
class ADUtilBeta : public Engine::Component {
public:
    bool IsOpen = false;
    // Full address of the switch.
    std::string URL = "http://127.0.0.1:8080/switch/OpenInfo.php";
    double requestTimeout = 10.0;

    void Start() override;
    Engine::IEnumerator RequestSwitch();

    static constexpr size_t kMaxSwitchBody = 256;
};

}  // namespace ADUtil
