/*
 * Turns the local date and time into one number of seconds and back, so ad limits can be compared,
 * subtracted and stored as plain values. Now asks the replacement source if one is set and
 * otherwise builds the number through FromDate. No time zone is kept, so a daylight saving change
 * moves the number by an hour.
 */
#include "ads/AdClock.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <utility>

#include "platform/core/Numbers.h"

namespace {
// A static inside the function is built on first use, so the source can be set before other
// globals are ready.
std::function<double()>& Source() {
    static std::function<double()> clock;
    return clock;
}

/// Days from 0001-01-01 to a date of the proleptic Gregorian calendar.
long long DaysFromStart(int year, int month, int day) {
    using namespace std::chrono;
    const sys_days date{std::chrono::year{year} / std::chrono::month{static_cast<unsigned>(month)} /
                        std::chrono::day{static_cast<unsigned>(day)}};
    const sys_days start{std::chrono::year{1} / January / 1};
    return (date - start).count();
}
}  // namespace

namespace AdClock {

double Now() {
    if (Source()) return Source()();
    const auto now = std::chrono::system_clock::now();
    const std::time_t whole = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&whole, &local);
    // std::tm holds whole seconds only, so the part below a second is worked out separately and
    // added back.
    const double fraction =
        std::chrono::duration<double>(now - std::chrono::system_clock::from_time_t(whole)).count();
    // tm_year counts from 1900 and tm_mon from 0.
    return FromDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                    local.tm_sec + fraction);
}

void SetSource(std::function<double()> now) { Source() = std::move(now); }

double FromDate(int year, int month, int day, int hour, int minute, double second) {
    return static_cast<double>(DaysFromStart(year, month, day)) * SECONDS_PER_DAY + hour * 3600.0 + minute * 60.0 +
           second;
}

double EndOfDayMarker(double t) {
    const double ofDay = t - std::floor(t / SECONDS_PER_DAY) * SECONDS_PER_DAY;
    const double hour = std::floor(ofDay / 3600.0);
    const double minute = std::floor((ofDay - hour * 3600.0) / 60.0);
    // Only hours and minutes are filled up: 20:15:30.5 gains 3 h 44 min and becomes 23:59:30.5. A
    // time already in 23:59 comes back unchanged.
    return t + (23.0 - hour) * 3600.0 + (59.0 - minute) * 60.0;
}

std::string DateTimeText(double t) {
    using namespace std::chrono;
    const double dayNumber = std::floor(t / SECONDS_PER_DAY);
    const double ofDay = t - dayNumber * SECONDS_PER_DAY;
    const year_month_day date{sys_days{year{1} / January / 1} + days{static_cast<long long>(dayNumber)}};
    // Cutting off the fraction keeps 86399.9 at 23:59:59; rounding would print 24:00:00.
    const int whole = static_cast<int>(ofDay);
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u %02d:%02d:%02d", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()), whole / 3600,
                  whole / 60 % 60, whole % 60);
    return text;
}

std::string ToText(double t) {
    return Numbers::ShortestText(t);
}

bool FromText(const std::string& text, double& out) {
    const std::optional<double> value = Numbers::ParseDouble(text);
    // NaN is refused because each comparison with it is false, which would upset the limit checks.
    if (!value || !std::isfinite(*value)) return false;
    out = *value;
    return true;
}

}  // namespace AdClock
