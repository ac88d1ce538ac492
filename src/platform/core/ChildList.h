#pragma once
#include <cstddef>
#include <memory>
#include <utility>

#include "platform/core/Slab.h"

class GameObject;

/// The children of a game object, in order: a vector whose live part may start past a few
/// emptied slots. Taking a child out moves whichever side of it is shorter, so a wave that leaves
/// oldest first (a pool destroying what it handed out, first to last) shifts nothing, as one
/// leaving newest first did already.
class ChildList {
public:
    using value_type = std::unique_ptr<GameObject>;
    using iterator = SlabVector<value_type>::iterator;
    using const_iterator = SlabVector<value_type>::const_iterator;

    iterator begin() { return items.begin() + static_cast<std::ptrdiff_t>(head); }
    iterator end() { return items.end(); }
    const_iterator begin() const { return items.begin() + static_cast<std::ptrdiff_t>(head); }
    const_iterator end() const { return items.end(); }
    std::size_t size() const { return items.size() - head; }
    bool empty() const { return items.size() == head; }
    value_type& operator[](std::size_t i) { return items[head + i]; }
    const value_type& operator[](std::size_t i) const { return items[head + i]; }
    value_type& back() { return items.back(); }

    void push_back(value_type child) { items.push_back(std::move(child)); }
    void pop_back() {
        items.pop_back();
        if (empty()) Reset();
    }
    /// Takes out the child at `i`; the others keep their order. Inline for the ends, where a
    /// wave leaves from.
    value_type TakeAt(std::size_t i) {
        if (i + 1 == size()) {
            value_type taken = std::move(items.back());
            pop_back();
            return taken;
        }
        if (i != 0) return TakeInside(i);
        value_type taken = std::move(items[head]);
        ++head;
        // Emptied slots never outnumber the children for long.
        if (head >= KEPT_GAP && head >= size()) CloseGap();
        return taken;
    }

private:
    static constexpr std::size_t KEPT_GAP = 16;
    /// TakeAt away from the ends: moves whichever side of it is shorter.
    value_type TakeInside(std::size_t i);
    /// Drops the emptied slots before the first child.
    void CloseGap();
    void Reset() {
        items.clear();
        head = 0;
    }
    SlabVector<value_type> items;
    std::size_t head = 0;  ///< Emptied slots before the first child.
};
