#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace Engine {

// A calendar date and time of day, local to some time zone.
struct LocalDateTime {
    int year = 1970, month = 1, day = 1;
    int hour = 0, minute = 0, second = 0;
    int64_t nanos = 0;  // within the second
    bool SameDate(const LocalDateTime& o) const { return year == o.year && month == o.month && day == o.day; }
    std::string ToIso() const;  // "YYYY-MM-DDTHH:MM:SS"
};

// Days since 1970-01-01 of a proleptic Gregorian date, and back.
int64_t DaysFromCivil(int y, int m, int d);
void CivilFromDays(int64_t days, int& y, int& m, int& d);
// The date and time of day `wallSeconds` after 1970-01-01 00:00 on a clock's face (seconds
// before it count back).
LocalDateTime DateTimeFromWallSeconds(int64_t wallSeconds, int64_t nanos = 0);

// A time zone: a fixed offset ("UTC", "+08:00", "-0530") or a named zone ("Asia/Shanghai")
// resolved through the C library's zone database.
class TimeZone {
public:
    static TimeZone System();  // the process's local zone
    static TimeZone Utc();
    static TimeZone FixedOffset(int seconds);
    // nullopt for a text that names no zone.
    static std::optional<TimeZone> Parse(const std::string& text);
    // Offset from UTC in seconds at the given UTC instant.
    int OffsetAt(int64_t utcSeconds) const;
    // UTC instant of a local date and time (the earlier one across a fold).
    int64_t ToUtc(const LocalDateTime& local) const;
    LocalDateTime ToLocal(int64_t utcSeconds, int64_t nanos = 0) const;
    const std::string& name() const { return name_; }

private:
    std::string name_;          // empty for the system zone
    std::optional<int> fixed_;  // seconds east of UTC
};

// The device's wall clock. Real by default; tests and headless runs use a manual one.
class WallClock {
public:
    virtual ~WallClock() = default;
    virtual int64_t NowUtcNanos() const = 0;
};

class SystemClock final : public WallClock {
public:
    int64_t NowUtcNanos() const override;
};

// The moments a clock may be set to, from 1970-01-01T00:00:00 to 2261-12-31T23:59:59 UTC: the
// game's day stamps start at 1970, and 64-bit nanoseconds end in 2262. Inside this range no count
// of seconds or nanoseconds overflows.
inline constexpr int64_t kMinClockSeconds = 0;
inline constexpr int64_t kMaxClockSeconds = 9214646399;
inline constexpr const char* kClockRangeText = "1970-01-01T00:00:00 to 2261-12-31T23:59:59 UTC";

class ManualClock final : public WallClock {
public:
    explicit ManualClock(int64_t utcNanos = 0) : now_(utcNanos) {}
    int64_t NowUtcNanos() const override { return now_; }
    void Set(int64_t utcNanos) { now_ = utcNanos; }
    // False, leaving the clock as it is, for a step that is not finite or would leave the range
    // above; frame steps then stop at its end instead of overflowing.
    bool AdvanceSeconds(double s);

private:
    int64_t now_;
};

// A moment as written on a command line or in a script: "YYYY-MM-DD", "YYYY-MM-DDTHH:MM" or
// "YYYY-MM-DDTHH:MM:SS" (a space may stand for the T), optionally followed by "Z" or an offset
// from UTC ("+08:00", "-0530", "+08"). Without one it is a local time of the run's zone.
struct IsoTime {
    LocalDateTime local;
    std::optional<int> offsetSeconds;  // east of UTC, when the text gave one
};
// nullopt for a text of another form or a date that does not exist (2026-02-30); `why` then
// says what is wrong in a few words.
std::optional<IsoTime> ParseIsoTime(const std::string& text, std::string* why = nullptr);
// The UTC instant of a moment, in seconds; nullopt outside the clock's range.
std::optional<int64_t> IsoTimeToUtc(const IsoTime& time, const class TimeZone& zone);

// A local time without an offset, as ParseIsoTime reads it.
std::optional<LocalDateTime> ParseIsoLocal(const std::string& text);

}  // namespace Engine
