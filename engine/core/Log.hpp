#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

enum class LogLevel { Message, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

// The engine's debug log. Lines go to stderr (unless muted) and to every sink; the most
// recent lines are kept for state dumps.
class Log {
public:
    static void Message(std::string_view text);
    static void Warning(std::string_view text);
    static void Error(std::string_view text);
    static void Write(LogLevel level, std::string_view text);

    using Sink = std::function<void(const LogLine&)>;
    static int AddSink(Sink sink);  // returns an id for RemoveSink
    static void RemoveSink(int id);
    static void SetEchoToStderr(bool echo);
    static std::vector<LogLine> Recent();  // oldest first, at most RecentCapacity
    static void ClearRecent();
    static constexpr size_t RecentCapacity = 200;
    static const char* LevelName(LogLevel level);
};

// Captures every line written while it lives (tests).
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    const std::vector<LogLine>& lines() const { return lines_; }
    bool Contains(std::string_view text) const;  // any line containing text
    int Count(std::string_view text) const;      // lines equal to text
    bool HasErrors() const;
    void Clear() { lines_.clear(); }

private:
    int id_;
    std::vector<LogLine> lines_;
};

}  // namespace Engine
