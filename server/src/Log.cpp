/*
 * Writes time-stamped log lines in UTC and escapes outside text for them. Callers pass foreign
 * text through EscapeForLog before handing it to Log, which prints its text unchanged.
 */
#include "Log.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <mutex>

namespace {
// One lock for both streams, since standard output and standard error may end in the same place.
std::mutex logMutex;
}

void Log(LogLevel level, std::string_view text) {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char stamp[96];
    std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday,
                  utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>(millis));
    const char* name = level == LogLevel::Info ? "INFO" : level == LogLevel::Warning ? "WARN" : "ERROR";
    std::FILE* out = level == LogLevel::Info ? stdout : stderr;
    std::lock_guard lock(logMutex);
    // A string_view need not end in NUL, so the length is passed along.
    std::fprintf(out, "%s %s %.*s\n", stamp, name, static_cast<int>(text.size()), text.data());
    std::fflush(out);
}

std::string EscapeForLog(std::string_view text) {
    static const char HEX[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        // Made unsigned first: a negative char shifted right would index before HEX. A line feed,
        // 0x0A, gives digits 0 and a, written \x0a.
        const auto byte = static_cast<unsigned char>(c);
        if (byte == '\\' || byte == '"') {
            out.push_back('\\');
            out.push_back(c);
        } else if (byte >= 0x20 && byte < 0x7F) {
            out.push_back(c);
        } else {
            out += "\\x";
            out.push_back(HEX[byte >> 4]);
            out.push_back(HEX[byte & 0xF]);
        }
    }
    return out;
}
