#include "engine/io/WebRequest.hpp"
// Plain prototypes: the table below is called through pointers, which the type-checking macros
// cannot wrap (curl's own fallback still makes each setopt take exactly one value).
#define CURL_DISABLE_TYPECHECK
#include <curl/curl.h>
#include <algorithm>
#include <chrono>
#include <cctype>
#include <cstdlib>
#include <unordered_map>
#include <vector>
#include "engine/core/SharedLibrary.hpp"

namespace Engine {

struct WebTransfer {
    std::string url;
    std::string current;  // the address asked now: url, or where a redirect on its host led
    int redirects = 0;
    std::chrono::steady_clock::time_point deadline;
    WebRequestOptions options;
    WebResult result = WebResult::NotSent;
    long status = 0;
    std::string body;
    std::string error;
    bool tooLarge = false;
    CURL* easy = nullptr;
    WebRequestSystem* system = nullptr;  // set while in flight
    char errorBuffer[CURL_ERROR_SIZE] = {};

    bool done() const { return result != WebResult::NotSent && result != WebResult::InProgress; }
};

const char* ToString(WebResult r) {
    switch (r) {
        case WebResult::NotSent: return "NotSent";
        case WebResult::InProgress: return "InProgress";
        case WebResult::Success: return "Success";
        case WebResult::HttpError: return "HttpError";
        case WebResult::ConnectionError: return "ConnectionError";
        case WebResult::BodyTooLarge: return "BodyTooLarge";
        case WebResult::InvalidUrl: return "InvalidUrl";
        case WebResult::Cancelled: return "Cancelled";
    }
    return "?";
}

namespace {

const std::string kEmpty;

// libcurl is opened by the first request: a run that asks nothing never maps it and the TLS,
// Kerberos and LDAP libraries it pulls in.
// clang-format off
#define WYRM_CURL_FUNCTIONS(X)                                                                                 \
    X(curl_global_init) X(curl_easy_init) X(curl_easy_cleanup) X(curl_easy_setopt) X(curl_easy_getinfo)        \
    X(curl_easy_strerror) X(curl_free) X(curl_url) X(curl_url_set) X(curl_url_get) X(curl_url_cleanup)         \
    X(curl_multi_init) X(curl_multi_cleanup) X(curl_multi_add_handle) X(curl_multi_remove_handle)              \
    X(curl_multi_perform) X(curl_multi_info_read) X(curl_multi_wait)
// clang-format on

WYRM_LIBRARY_TABLE(CurlApi, WYRM_CURL_FUNCTIONS)

constexpr const char* kCurlLibrary = WYRM_SONAME("libcurl.so", "libcurl.so.4");

LibraryApi<CurlApi>& CurlLibrary() {
    static LibraryApi<CurlApi> api(kCurlLibrary, &CurlApi::Bind);
    return api;
}

// The library, initialised once, on the first request from any thread; null when it is missing.
const CurlApi* Curl() {
    static const CurlApi* const api = [] {
        const CurlApi* c = CurlLibrary().Get();
        if (c) c->curl_global_init(CURL_GLOBAL_DEFAULT);
        return c;
    }();
    return api;
}

// Only once Curl() has answered.
const CurlApi& curl() { return *Curl(); }

// Empty when the URL is acceptable, else why not.
std::string CheckUrl(const std::string& url) {
    if (url.empty()) return "empty URL";
    CURLU* u = curl().curl_url();
    if (!u) return "out of memory";
    std::string why;
    if (curl().curl_url_set(u, CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) {
        why = "malformed URL '" + url + "'";
    } else {
        char* scheme = nullptr;
        char* host = nullptr;
        curl().curl_url_get(u, CURLUPART_SCHEME, &scheme, 0);
        std::string s = scheme ? scheme : "";
        if (s != "http" && s != "https")
            why = "unsupported scheme '" + s + "' in '" + url + "': only http and https URLs are accepted";
        else if (curl().curl_url_get(u, CURLUPART_HOST, &host, 0) != CURLUE_OK || !host || !*host)
            why = "no host in URL '" + url + "'";
        curl().curl_free(scheme);
        curl().curl_free(host);
    }
    curl().curl_url_cleanup(u);
    return why;
}

// Scheme, host (lower case) and port of a URL; empty scheme when it does not parse.
struct Origin {
    std::string scheme, host, port;
};
Origin OriginOf(const std::string& url) {
    Origin o;
    CURLU* u = curl().curl_url();
    if (!u) return o;
    if (curl().curl_url_set(u, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK) {
        char *scheme = nullptr, *host = nullptr, *port = nullptr;
        curl().curl_url_get(u, CURLUPART_SCHEME, &scheme, 0);
        curl().curl_url_get(u, CURLUPART_HOST, &host, 0);
        curl().curl_url_get(u, CURLUPART_PORT, &port, CURLU_DEFAULT_PORT);
        o.scheme = scheme ? scheme : "";
        o.host = host ? host : "";
        o.port = port ? port : "";
        for (char& c : o.host) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        curl().curl_free(scheme);
        curl().curl_free(host);
        curl().curl_free(port);
    }
    curl().curl_url_cleanup(u);
    return o;
}

// A redirect is followed only on the host asked (from http to https as well, never back).
bool SameHost(const std::string& from, const std::string& to) {
    const Origin a = OriginOf(from), b = OriginOf(to);
    if (a.scheme.empty() || b.scheme.empty() || a.host != b.host) return false;
    if (a.scheme == b.scheme) return a.port == b.port;
    return a.scheme == "http" && b.scheme == "https" && a.port == "80" && b.port == "443";
}

constexpr int kMaxRedirects = 8;

// Loopback never goes through a proxy; the user's own exceptions are kept.
std::string NoProxyList() {
    std::string list = "127.0.0.1,localhost,::1";
    for (const char* name : {"no_proxy", "NO_PROXY"})
        if (const char* v = std::getenv(name); v && *v) return std::string(v) + "," + list;
    return list;
}

size_t WriteBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<WebTransfer*>(user);
    size_t n = size * count;
    if (t->body.size() + n > t->options.maxBodyBytes) {
        t->tooLarge = true;
        return CURL_WRITEFUNC_ERROR;
    }
    t->body.append(data, n);
    return n;
}

}  // namespace

// ---- request ----

WebRequest::WebRequest() : WebRequest(std::string()) {}

WebRequest::WebRequest(std::string url, WebRequestOptions options) : transfer_(std::make_shared<WebTransfer>()) {
    transfer_->url = std::move(url);
    transfer_->options = options;
}

WebRequest::~WebRequest() { Abort(); }

WebRequest::WebRequest(WebRequest&& o) noexcept : transfer_(std::move(o.transfer_)) {}

WebRequest& WebRequest::operator=(WebRequest&& o) noexcept {
    if (this != &o) {
        Abort();
        transfer_ = std::move(o.transfer_);
    }
    return *this;
}

WaitUntil WebRequest::Send() {
    if (!transfer_) return WaitUntil([] { return true; });
    auto t = transfer_;
    if (t->result == WebResult::NotSent) {
        std::string why;
        if (!Curl()) {
            // Nothing can go out; the caller sees a failed connection, as with no network.
            t->result = WebResult::ConnectionError;
            t->error = CurlLibrary().error();
        } else if (why = CheckUrl(t->url); !why.empty()) {
            t->result = WebResult::InvalidUrl;
            t->error = why;
        } else {
            WebRequestSystem::Get(Runtime::Current()).Start(t);
        }
    }
    return WaitUntil([t] { return t->done(); });
}

void WebRequest::Abort() {
    if (!transfer_) return;
    if (transfer_->system) transfer_->system->Cancel(*transfer_);
    if (!transfer_->done()) {
        transfer_->result = WebResult::Cancelled;
        transfer_->error = "cancelled";
    }
}

const std::string& WebRequest::url() const { return transfer_ ? transfer_->url : kEmpty; }
bool WebRequest::isDone() const { return transfer_ && transfer_->done(); }
WebResult WebRequest::result() const { return transfer_ ? transfer_->result : WebResult::NotSent; }
long WebRequest::status() const { return transfer_ ? transfer_->status : 0; }
const std::string& WebRequest::body() const { return transfer_ ? transfer_->body : kEmpty; }
const std::string& WebRequest::error() const { return transfer_ ? transfer_->error : kEmpty; }

// ---- system ----

struct WebRequestSystem::Impl {
    CURLM* multi = nullptr;
    std::unordered_map<CURL*, std::shared_ptr<WebTransfer>> active;
    std::string noProxy;
    bool waitForAnswers = false;

    void Perform();

    void Detach(WebTransfer& t) {
        if (t.easy) {
            curl().curl_multi_remove_handle(multi, t.easy);
            active.erase(t.easy);
            curl().curl_easy_cleanup(t.easy);
            t.easy = nullptr;
        }
        t.system = nullptr;
    }
};

WebRequestSystem& WebRequestSystem::Get(Runtime& rt) {
    if (auto* s = rt.GetSystem<WebRequestSystem>()) return *s;
    return *rt.AddSystem(std::make_unique<WebRequestSystem>());
}

WebRequestSystem::WebRequestSystem() : impl_(std::make_unique<Impl>()) {
    if (Curl()) impl_->multi = curl().curl_multi_init();
    impl_->noProxy = NoProxyList();
}

WebRequestSystem::~WebRequestSystem() {
    std::vector<std::shared_ptr<WebTransfer>> left;
    for (auto& [easy, t] : impl_->active) left.push_back(t);
    for (auto& t : left) {
        impl_->Detach(*t);
        t->result = WebResult::Cancelled;
        t->error = "cancelled: the engine shut down";
        t->body.clear();
    }
    if (impl_->multi) curl().curl_multi_cleanup(impl_->multi);
}

size_t WebRequestSystem::activeCount() const { return impl_->active.size(); }

void WebRequestSystem::Start(const std::shared_ptr<WebTransfer>& t) {
    CURL* e = impl_->multi ? curl().curl_easy_init() : nullptr;
    if (!e || !impl_->multi) {
        if (e) curl().curl_easy_cleanup(e);
        t->result = WebResult::ConnectionError;
        t->error = "could not create a transfer";
        return;
    }
    // The time-out covers the whole transfer, redirects included.
    const auto now = std::chrono::steady_clock::now();
    if (t->current.empty()) {
        t->current = t->url;
        t->deadline = now +
                      std::chrono::milliseconds(std::max<long>(1, static_cast<long>(t->options.timeoutSeconds * 1000.0)));
    }
    const long timeoutMs = std::max<long>(
        1, static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(t->deadline - now).count()));
    curl().curl_easy_setopt(e, CURLOPT_URL, t->current.c_str());
    curl().curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
    curl().curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects are looked at here (FrameBegin), not followed by libcurl to wherever they lead.
    curl().curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
    curl().curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, timeoutMs);
    curl().curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
    curl().curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl().curl_easy_setopt(e, CURLOPT_NOPROXY, impl_->noProxy.c_str());
    curl().curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(t->options.maxBodyBytes));
    curl().curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &WriteBody);
    curl().curl_easy_setopt(e, CURLOPT_WRITEDATA, static_cast<void*>(t.get()));
    curl().curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->errorBuffer);
    if (curl().curl_multi_add_handle(impl_->multi, e) != CURLM_OK) {
        curl().curl_easy_cleanup(e);
        t->result = WebResult::ConnectionError;
        t->error = "could not start the transfer";
        return;
    }
    t->easy = e;
    t->system = this;
    t->result = WebResult::InProgress;
    impl_->active[e] = t;
}

void WebRequestSystem::Cancel(WebTransfer& t) {
    impl_->Detach(t);
    t.body.clear();
}

void WebRequestSystem::SetWaitForAnswers(bool wait) { impl_->waitForAnswers = wait; }
bool WebRequestSystem::waitsForAnswers() const { return impl_->waitForAnswers; }

void WebRequestSystem::FrameBegin() {
    if (impl_->active.empty()) return;
    impl_->Perform();
    if (!impl_->waitForAnswers) return;
    // Each transfer ends by its own time-out at the latest; the bound only guards against a
    // library that would not keep it.
    double longest = 0;
    for (auto& [easy, t] : impl_->active) longest = std::max(longest, t->options.timeoutSeconds);
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::duration<double>(longest + 1.0);
    while (!impl_->active.empty() && std::chrono::steady_clock::now() < giveUp) {
        curl().curl_multi_wait(impl_->multi, nullptr, 0, 50, nullptr);
        impl_->Perform();
    }
}

void WebRequestSystem::Impl::Perform() {
    int running = 0;
    curl().curl_multi_perform(multi, &running);
    int left = 0;
    // Started again after the loop, by the system that started them (detaching forgets it).
    std::vector<std::pair<WebRequestSystem*, std::shared_ptr<WebTransfer>>> redirected;
    while (CURLMsg* msg = curl().curl_multi_info_read(multi, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        auto it = active.find(msg->easy_handle);
        if (it == active.end()) continue;
        std::shared_ptr<WebTransfer> t = it->second;
        CURLcode code = msg->data.result;
        long status = 0;
        curl().curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &status);
        char* location = nullptr;
        if (code == CURLE_OK && status >= 300 && status < 400)
            curl().curl_easy_getinfo(t->easy, CURLINFO_REDIRECT_URL, &location);
        const std::string redirect = location ? location : "";
        WebRequestSystem* owner = t->system;
        Detach(*t);
        t->status = status;
        if (!redirect.empty()) {
            const bool same = SameHost(t->current, redirect);
            if (same && t->redirects < kMaxRedirects && std::chrono::steady_clock::now() < t->deadline) {
                ++t->redirects;
                t->current = redirect;
                t->body.clear();
                t->tooLarge = false;
                redirected.emplace_back(owner, t);
                continue;
            }
            t->result = WebResult::HttpError;
            t->error = "HTTP " + std::to_string(status) + ": the redirect to " + redirect + " is not followed (" +
                       (!same                           ? "another host"
                        : t->redirects >= kMaxRedirects ? "too many redirects"
                                                        : "timed out") +
                       ")";
            t->body.clear();
        } else if (code == CURLE_OK) {
            t->result = status >= 400 ? WebResult::HttpError : WebResult::Success;
            if (status >= 400) t->error = "HTTP " + std::to_string(status);
        } else if (t->tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
            t->result = WebResult::BodyTooLarge;
            t->error = "response body larger than " + std::to_string(t->options.maxBodyBytes) + " bytes";
            t->body.clear();
        } else {
            t->result = WebResult::ConnectionError;
            t->error = t->errorBuffer[0] ? std::string(t->errorBuffer) : std::string(curl().curl_easy_strerror(code));
            t->body.clear();
        }
    }
    for (auto& [owner, t] : redirected) owner->Start(t);
}

}  // namespace Engine
