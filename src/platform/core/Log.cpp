/*
 * Info, Warning and Error all funnel into Write, which holds one mutex while it prints and calls
 * the sink; the setters take the same mutex.
 */
#include "platform/core/Log.h"

#include <cstdio>
#include <mutex>

namespace Log {
namespace {
std::mutex mutex;
Sink sink;
bool echo = true;
Level echoLevel = Level::Warning;

void Write(Level level, std::string_view line) {
    std::lock_guard lock(mutex);
    if (echo && level >= echoLevel) {
        const char* prefix = level == Level::Error ? "E " : level == Level::Warning ? "W " : "I ";
        // The view need not end in a null, so its length is passed as the precision.
        std::fprintf(stderr, "%s%.*s\n", prefix, static_cast<int>(line.size()), line.data());
    }
    // The mutex is still held here and is not recursive: a sink must not log or call a setter.
    if (sink) sink(level, line);
}
}  // namespace

void Info(std::string_view line) { Write(Level::Info, line); }
void Warning(std::string_view line) { Write(Level::Warning, line); }
void Error(std::string_view line) { Write(Level::Error, line); }

Sink SetSink(Sink next) {
    std::lock_guard lock(mutex);
    Sink previous = std::move(sink);
    sink = std::move(next);
    return previous;
}

void SetEcho(bool on) {
    std::lock_guard lock(mutex);
    echo = on;
}

void SetEchoLevel(Level level) {
    std::lock_guard lock(mutex);
    echoLevel = level;
}

}  // namespace Log
