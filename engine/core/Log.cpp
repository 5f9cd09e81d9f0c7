#include "engine/core/Log.hpp"
#include <cstdio>
#include <deque>
#include <map>
#include "engine/core/Utf8.hpp"

namespace Engine {
namespace {
struct LogState {
    std::map<int, Log::Sink> sinks;
    int nextId = 1;
    bool echo = true;
    std::deque<LogLine> recent;
};
LogState& S() {
    static LogState s;
    return s;
}
}  // namespace

const char* Log::LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Message: return "message";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "message";
}

void Log::Write(LogLevel level, std::string_view text) {
    auto& s = S();
    // Lines may quote outside text; the log and the dumps that carry it stay valid UTF-8.
    LogLine line{level, EscapeInvalidUtf8(text)};
    if (s.echo) std::fprintf(stderr, "[%s] %s\n", LevelName(level), line.text.c_str());
    s.recent.push_back(line);
    while (s.recent.size() > RecentCapacity) s.recent.pop_front();
    auto sinks = s.sinks;  // a sink may add or remove sinks
    for (auto& [id, sink] : sinks) sink(line);
}

void Log::Message(std::string_view t) { Write(LogLevel::Message, t); }
void Log::Warning(std::string_view t) { Write(LogLevel::Warning, t); }
void Log::Error(std::string_view t) { Write(LogLevel::Error, t); }

int Log::AddSink(Sink sink) {
    int id = S().nextId++;
    S().sinks[id] = std::move(sink);
    return id;
}
void Log::RemoveSink(int id) { S().sinks.erase(id); }
void Log::SetEchoToStderr(bool echo) { S().echo = echo; }
std::vector<LogLine> Log::Recent() { return {S().recent.begin(), S().recent.end()}; }
void Log::ClearRecent() { S().recent.clear(); }

LogCapture::LogCapture() {
    id_ = Log::AddSink([this](const LogLine& l) { lines_.push_back(l); });
}
LogCapture::~LogCapture() { Log::RemoveSink(id_); }
bool LogCapture::Contains(std::string_view text) const {
    for (auto& l : lines_)
        if (l.text.find(text) != std::string::npos) return true;
    return false;
}
int LogCapture::Count(std::string_view text) const {
    int n = 0;
    for (auto& l : lines_)
        if (l.text == text) ++n;
    return n;
}
bool LogCapture::HasErrors() const {
    for (auto& l : lines_)
        if (l.level == LogLevel::Error) return true;
    return false;
}

}  // namespace Engine
