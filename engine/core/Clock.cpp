#include "engine/core/Clock.hpp"
#include "engine/core/Environment.hpp"
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <mutex>

namespace Engine {

int64_t DaysFromCivil(int y, int m, int d) {
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

void CivilFromDays(int64_t z, int& y, int& m, int& d) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t yy = static_cast<int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(yy + (m <= 2));
}

std::string LocalDateTime::ToIso() const {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", year, month, day, hour, minute, second);
    return buf;
}

std::mutex& EnvironmentMutex() {
    static std::mutex m;
    return m;
}

namespace {

// Runs fn with TZ set to name (empty: the process's own zone), restoring TZ afterwards.
template <class F>
auto WithZone(const std::string& name, F fn) {
    std::lock_guard<std::mutex> lock(EnvironmentMutex());
    if (name.empty()) {
        tzset();
        return fn();
    }
    const char* old = std::getenv("TZ");
    std::string saved = old ? old : "";
    setenv("TZ", name.c_str(), 1);
    tzset();
    auto r = fn();
    if (old)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
    return r;
}

int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }
}  // namespace

TimeZone TimeZone::System() { return TimeZone(); }
TimeZone TimeZone::Utc() {
    TimeZone z;
    z.name_ = "UTC";
    z.fixed_ = 0;
    return z;
}
TimeZone TimeZone::FixedOffset(int seconds) {
    TimeZone z;
    char buf[16];
    int a = seconds < 0 ? -seconds : seconds;
    std::snprintf(buf, sizeof buf, "%c%02d:%02d", seconds < 0 ? '-' : '+', a / 3600, (a / 60) % 60);
    z.name_ = buf;
    z.fixed_ = seconds;
    return z;
}

std::optional<TimeZone> TimeZone::Parse(const std::string& t) {
    if (t.empty() || t == "local" || t == "system") return System();
    if (t == "UTC" || t == "Z" || t == "GMT") return Utc();
    if (t[0] == '+' || t[0] == '-') {
        int h = 0, m = 0;
        if (std::sscanf(t.c_str() + 1, "%2d:%2d", &h, &m) == 2 || std::sscanf(t.c_str() + 1, "%2d%2d", &h, &m) >= 1) {
            if (h > 14 || m > 59) return std::nullopt;
            int s = h * 3600 + m * 60;
            return FixedOffset(t[0] == '-' ? -s : s);
        }
        return std::nullopt;
    }
    // A named zone must exist in the zone database.
    std::string path = "/usr/share/zoneinfo/" + t;
    if (t.find("..") != std::string::npos) return std::nullopt;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        std::fclose(f);
        TimeZone z;
        z.name_ = t;
        return z;
    }
    return std::nullopt;
}

int TimeZone::OffsetAt(int64_t utcSeconds) const {
    if (fixed_) return *fixed_;
    return WithZone(name_, [&] {
        std::time_t tt = static_cast<std::time_t>(utcSeconds);
        std::tm tm{};
        localtime_r(&tt, &tm);
        return static_cast<int>(tm.tm_gmtoff);
    });
}

LocalDateTime DateTimeFromWallSeconds(int64_t wallSeconds, int64_t nanos) {
    const int64_t days = FloorDiv(wallSeconds, 86400);
    const int64_t sod = wallSeconds - days * 86400;
    LocalDateTime r;
    CivilFromDays(days, r.year, r.month, r.day);
    r.hour = static_cast<int>(sod / 3600);
    r.minute = static_cast<int>((sod / 60) % 60);
    r.second = static_cast<int>(sod % 60);
    r.nanos = nanos;
    return r;
}

LocalDateTime TimeZone::ToLocal(int64_t utcSeconds, int64_t nanos) const {
    return DateTimeFromWallSeconds(utcSeconds + OffsetAt(utcSeconds), nanos);
}

int64_t TimeZone::ToUtc(const LocalDateTime& l) const {
    int64_t local = DaysFromCivil(l.year, l.month, l.day) * 86400 + l.hour * 3600 + l.minute * 60 + l.second;
    if (fixed_) return local - *fixed_;
    // Two passes settle the offset for all but the skipped hour of a DST change.
    int64_t guess = local - OffsetAt(local);
    return local - OffsetAt(guess);
}

int64_t SystemClock::NowUtcNanos() const {
    using namespace std::chrono;
    return duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count();
}

bool ManualClock::AdvanceSeconds(double s) {
    if (!std::isfinite(s)) return false;
    const double to = static_cast<double>(now_) + s * 1e9;
    if (!(to >= kMinClockSeconds * 1e9 && to <= (kMaxClockSeconds + 1) * 1e9)) return false;
    now_ += static_cast<int64_t>(s * 1e9);
    return true;
}

namespace {
bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }
int DaysInMonth(int y, int m) {
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeap(y) ? 29 : days[m - 1];
}

// Exactly `n` decimal digits at text[at...]; advances `at`.
bool Digits(const std::string& text, size_t& at, int n, int& out) {
    if (at + static_cast<size_t>(n) > text.size()) return false;
    out = 0;
    for (int i = 0; i < n; ++i) {
        const char c = text[at + static_cast<size_t>(i)];
        if (c < '0' || c > '9') return false;
        out = out * 10 + (c - '0');
    }
    at += static_cast<size_t>(n);
    return true;
}
}  // namespace

std::optional<IsoTime> ParseIsoTime(const std::string& text, std::string* why) {
    auto fail = [&](const char* what) -> std::optional<IsoTime> {
        if (why) *why = what;
        return std::nullopt;
    };
    IsoTime r;
    LocalDateTime& l = r.local;
    size_t at = 0;
    auto take = [&](char c) {
        if (at < text.size() && text[at] == c) return ++at, true;
        return false;
    };
    if (!Digits(text, at, 4, l.year) || !take('-') || !Digits(text, at, 2, l.month) || !take('-') ||
        !Digits(text, at, 2, l.day))
        return fail("not a time of the form YYYY-MM-DDTHH:MM:SS");
    if (at < text.size() && (text[at] == 'T' || text[at] == ' ')) {
        ++at;
        if (!Digits(text, at, 2, l.hour) || !take(':') || !Digits(text, at, 2, l.minute))
            return fail("not a time of the form YYYY-MM-DDTHH:MM:SS");
        if (take(':') && !Digits(text, at, 2, l.second)) return fail("not a time of the form YYYY-MM-DDTHH:MM:SS");
    }
    if (take('Z')) {
        r.offsetSeconds = 0;
    } else if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        const int sign = text[at++] == '-' ? -1 : 1;
        int h = 0, m = 0;
        if (!Digits(text, at, 2, h)) return fail("its offset from UTC is not of the form +HH:MM");
        if (take(':')) {
            if (!Digits(text, at, 2, m)) return fail("its offset from UTC is not of the form +HH:MM");
        } else if (at < text.size() && !Digits(text, at, 2, m)) {
            return fail("its offset from UTC is not of the form +HH:MM");
        }
        if (h > 14 || m > 59 || h * 60 + m > 14 * 60) return fail("its offset from UTC is beyond 14 hours");
        r.offsetSeconds = sign * (h * 3600 + m * 60);
    }
    if (at != text.size()) return fail("not a time of the form YYYY-MM-DDTHH:MM:SS");
    if (l.month < 1 || l.month > 12) return fail("there is no such month");
    if (l.day < 1 || l.day > DaysInMonth(l.year, l.month)) return fail("there is no such day in that month");
    if (l.hour > 23 || l.minute > 59 || l.second > 59) return fail("there is no such time of day");
    return r;
}

std::optional<int64_t> IsoTimeToUtc(const IsoTime& t, const TimeZone& zone) {
    // Years far outside the range are refused before any arithmetic on them.
    if (t.local.year < 1969 || t.local.year > 2262) return std::nullopt;
    int64_t utc = 0;
    if (t.offsetSeconds) {
        const LocalDateTime& l = t.local;
        utc = DaysFromCivil(l.year, l.month, l.day) * 86400 + l.hour * 3600 + l.minute * 60 + l.second - *t.offsetSeconds;
    } else {
        utc = zone.ToUtc(t.local);
    }
    if (utc < kMinClockSeconds || utc > kMaxClockSeconds) return std::nullopt;
    return utc;
}

std::optional<LocalDateTime> ParseIsoLocal(const std::string& text) {
    auto t = ParseIsoTime(text);
    if (!t || t->offsetSeconds) return std::nullopt;
    return t->local;
}

}  // namespace Engine
