#pragma once
#include <functional>
#include <string>

/// The real clock of the ad click limits: the device's local date and time as seconds since
/// 0001-01-01 00:00 (with fractions), and its text form for the settings store.
namespace AdClock {
constexpr double SECONDS_PER_DAY = 86400.0;

/// Now, from the system clock in local time, unless another source is set.
double Now();
/// Replaces the clock: a headless run follows the game clock, tests pin it. An empty function
/// restores the system clock.
void SetSource(std::function<double()> now);

/// Seconds since 0001-01-01 of a local date and time.
double FromDate(int year, int month, int day, int hour, int minute, double second);
/// The same clock time moved to 23:59 of its date, keeping its seconds and fraction.
double EndOfDayMarker(double t);
/// "yyyy-MM-dd HH:mm:ss" of a clock time.
std::string DateTimeText(double t);

/// The stored text form: shortest decimal that reads back to the same number.
std::string ToText(double t);
/// Reads stored text into `out`; false (out untouched) when it is not a finite number.
bool FromText(const std::string& text, double& out);
}  // namespace AdClock
