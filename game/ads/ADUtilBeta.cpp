#include "game/ads/ADUtilBeta.hpp"
#include "engine/io/WebRequest.hpp"

namespace ADUtil {
using namespace Engine;

void ADUtilBeta::Start() { StartCoroutine(RequestSwitch()); }

IEnumerator ADUtilBeta::RequestSwitch() {
    WebRequestOptions options;
    options.timeoutSeconds = requestTimeout;
    options.maxBodyBytes = kMaxSwitchBody;
    WebRequest request(URL, options);
    co_await request.Send();
    if (request.result() == WebResult::HttpError) {
        Log::Message(" 网络连接错误：" + request.error());
        co_return;
    }
    bool on = request.body() == "1";
    Log::Message(std::string("是否开启") + (on ? "True" : "False"));
    if (on) IsOpen = true;
}

}  // namespace ADUtil
