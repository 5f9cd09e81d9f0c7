#pragma once
// HTTP GET on libcurl's multi interface, polled once per frame by WebRequestSystem; no thread
// of its own. Results are written on the main thread, at the start of a frame.
//
//   IEnumerator IERequest() {
//       WebRequest request(url, {.timeoutSeconds = 5});
//       co_await request.Send();          // resumes in the sequence phase of a later frame
//       if (request.status() >= 400) Log::Message(" error: " + request.error());
//       else Use(request.body());
//   }
//
// The request object owns its transfer: destroying it (or the sequence frame that holds it)
// cancels a transfer in flight, silently.
#include <cstddef>
#include <memory>
#include <string>
#include "engine/core/Coroutine.hpp"
#include "engine/core/Runtime.hpp"

namespace Engine {

enum class WebResult {
    NotSent,
    InProgress,
    Success,          // an answer below 400
    HttpError,        // an answer of 400 or above (its body is kept), or a redirect not followed
                      // (to another host, or more than 8); redirects on the host asked are followed
    ConnectionError,  // no complete answer: refused, unresolved, timed out, broken
    BodyTooLarge,     // the body passed WebRequestOptions::maxBodyBytes
    InvalidUrl,       // not an http or https URL; nothing was sent
    Cancelled,        // aborted, or its engine went away
};
const char* ToString(WebResult result);

struct WebRequestOptions {
    double timeoutSeconds = 10.0;       // real time for the whole transfer, connection included
    size_t maxBodyBytes = 1024 * 1024;  // a longer body fails the request rather than being cut
};

struct WebTransfer;

class WebRequest {
public:
    WebRequest();
    explicit WebRequest(std::string url, WebRequestOptions options = {});
    ~WebRequest();
    WebRequest(WebRequest&& other) noexcept;
    WebRequest& operator=(WebRequest&& other) noexcept;
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;

    // Starts the transfer on the current runtime the first time; every call returns a wait that
    // ends once the request is done. A URL that is not http or https is done at once.
    WaitUntil Send();
    // Cancels a transfer in flight; a done request keeps its result.
    void Abort();

    const std::string& url() const;
    bool isDone() const;
    WebResult result() const;
    // HTTP status of the answer; 0 when none came.
    long status() const;
    // Empty unless the request succeeded or ended with an HTTP error status.
    const std::string& body() const;
    // Empty on success.
    const std::string& error() const;

private:
    std::shared_ptr<WebTransfer> transfer_;
};

// Drives the transfers of one runtime. Polls in FrameBegin, so a request that completes is
// seen by the same frame's sequences.
class WebRequestSystem final : public EngineSystem {
public:
    static WebRequestSystem& Get(Runtime& runtime);
    WebRequestSystem();
    ~WebRequestSystem() override;  // cancels what is still in flight

    void FrameBegin() override;
    SystemOrder order() const override { return SystemOrder::Network; }
    size_t activeCount() const;

    // With this on, a frame that finds transfers in flight waits for them to end (each within its
    // time-out) before it goes on: answers then land at the same frame whatever the network's
    // pace, as a run with a fixed frame time needs to repeat. Off by default: a window keeps
    // drawing while a request is out.
    void SetWaitForAnswers(bool wait);
    bool waitsForAnswers() const;

    void Start(const std::shared_ptr<WebTransfer>& transfer);
    void Cancel(WebTransfer& transfer);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace Engine
