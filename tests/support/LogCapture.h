#pragma once
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/Log.h"

/// Collects the platform log's lines while alive and keeps them off standard error; restores
/// the earlier sink and turns echo back on when destroyed. Lines may be logged from any thread.
class LogCapture {
public:
    /// Which lines are kept.
    enum class Keep { All, WarningsAndErrors };

    explicit LogCapture(Keep keep = Keep::All) {
        previous = Log::SetSink([this, keep](Log::Level level, std::string_view text) {
            if (keep == Keep::WarningsAndErrors && level == Log::Level::Info) return;
            std::lock_guard lock(mutex);
            lines.push_back({level, std::string(text)});
        });
        Log::SetEcho(false);
    }
    ~LogCapture() {
        Log::SetSink(std::move(previous));
        Log::SetEcho(true);
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    /// A copy of the text of the lines kept so far, oldest first.
    std::vector<std::string> Lines() const {
        std::lock_guard lock(mutex);
        return Texts();
    }
    /// The text of the lines kept so far, oldest first; they are forgotten in the same step, so
    /// a line logged meanwhile is either returned or kept for the next call.
    std::vector<std::string> Take() {
        std::lock_guard lock(mutex);
        std::vector<std::string> texts = Texts();
        lines.clear();
        return texts;
    }
    /// Forgets the lines kept so far.
    void Clear() {
        std::lock_guard lock(mutex);
        lines.clear();
    }
    /// Whether a kept line of `level` reads exactly `text`.
    bool Has(Log::Level level, std::string_view text) const {
        std::lock_guard lock(mutex);
        for (const Line& line : lines) {
            if (line.level == level && line.text == text) return true;
        }
        return false;
    }
    /// Whether a kept line of `level` contains `part`.
    bool Contains(Log::Level level, std::string_view part) const {
        std::lock_guard lock(mutex);
        for (const Line& line : lines) {
            if (line.level == level && line.text.find(part) != std::string::npos) return true;
        }
        return false;
    }

private:
    struct Line {
        Log::Level level;
        std::string text;
    };

    /// The text of every kept line; the caller holds `mutex`.
    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        texts.reserve(lines.size());
        for (const Line& line : lines) texts.push_back(line.text);
        return texts;
    }

    /// Guards `lines`: the sink may run on any thread.
    mutable std::mutex mutex;
    std::vector<Line> lines;
    Log::Sink previous;
};
