#pragma once
#include <cassert>
#include <cstddef>
#include <type_traits>
#include <vector>

#include "platform/core/Component.h"

/// Every live object of a kind, in creation order: a class registers in its constructor and
/// leaves in its destructor, so passes over all drawables or colliders need no scene walk.
/// Each item keeps its index in a field of its own (`slot`), so leaving costs no search: the
/// entry is cleared and the list closes its gaps, in one pass, the next time it is read (or when
/// an item joins a list that is mostly gaps).
template <class T>
class InstanceList {
public:
    static void Add(T* item, std::size_t& slot) {
        State& s = S();
        // Gaps also close here once they are most of the list, so a list that is never read (a
        // headless run draws nothing) holds a bounded multiple of its live items.
        if (s.gaps > CLOSE_AFTER && s.gaps * 2 > s.items.size()) Close(s);
        slot = s.items.size();
        s.items.push_back(item);
        s.slots.push_back(&slot);
        // A component that retires before its destructor runs leaves the list then.
        if constexpr (std::is_base_of_v<Component, T>) {
            Component* c = item;
            assert(!c->leaveList && "a component is in one instance list at most");
            c->leaveList = &Leave;
            c->listSlot = &slot;
        }
    }
    /// Removes the item whose index is in `slot` and marks the slot as in no list.
    static void Leave(std::size_t& slot) {
        Remove(slot);
        slot = NONE;
    }
    static void Remove(std::size_t slot) {
        State& s = S();
        if (slot >= s.items.size() || !s.items[slot]) return;
        s.items[slot] = nullptr;
        s.slots[slot] = nullptr;
        ++s.gaps;
    }
    /// The live items in creation order.
    static const std::vector<T*>& All() {
        State& s = S();
        if (s.gaps > 0) Close(s);
        return s.items;
    }

    /// Entries held, live ones and gaps: at most about twice the live items plus CLOSE_AFTER.
    static std::size_t Held() { return S().items.size(); }
    /// Gaps a list may hold before an Add closes them.
    static constexpr std::size_t CLOSE_AFTER = 256;

private:
    static constexpr std::size_t NONE = static_cast<std::size_t>(-1);
    struct State {
        /// Room for a busy scene, so the first big wave of effects does not regrow the lists.
        State() {
            items.reserve(512);
            slots.reserve(512);
        }
        std::vector<T*> items;
        std::vector<std::size_t*> slots;  ///< Where each item keeps its index.
        std::size_t gaps = 0;
    };
    static State& S() {
        static State state;
        return state;
    }
    static void Close(State& s) {
        std::size_t kept = 0;
        for (std::size_t i = 0; i < s.items.size(); ++i) {
            if (!s.items[i]) continue;
            s.items[kept] = s.items[i];
            s.slots[kept] = s.slots[i];
            *s.slots[kept] = kept;
            ++kept;
        }
        s.items.resize(kept);
        s.slots.resize(kept);
        s.gaps = 0;
    }
};
