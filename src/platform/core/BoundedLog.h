#pragma once
#include <cstddef>
#include <deque>
#include <iterator>
#include <utility>
#include <vector>

/// A record of recent events for diagnostics and tests: keeps at most `capacity` entries and
/// drops the oldest beyond that, so a record nobody reads never grows with the length of a game.
template <class T>
class BoundedLog {
public:
    explicit BoundedLog(size_t capacity) : limit(capacity > 0 ? capacity : 1) {}

    /// Appends an entry, dropping the oldest when full.
    void Push(T entry) {
        if (entries.size() >= limit) {
            entries.pop_front();
            ++dropped;
        }
        entries.push_back(std::move(entry));
    }
    /// The kept entries, oldest first, and clears the record.
    std::vector<T> Take() {
        std::vector<T> taken(std::make_move_iterator(entries.begin()), std::make_move_iterator(entries.end()));
        entries.clear();
        return taken;
    }
    /// The kept entries, oldest first.
    const std::deque<T>& Entries() const { return entries; }
    size_t Capacity() const { return limit; }
    /// Entries dropped for lack of room since the start.
    size_t Dropped() const { return dropped; }

private:
    size_t limit;
    std::deque<T> entries;
    size_t dropped = 0;
};
