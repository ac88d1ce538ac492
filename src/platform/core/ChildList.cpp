/*
 * Removes children away from the ends of the list and closes the gap at its front.
 */
#include "platform/core/ChildList.h"

#include "platform/core/GameObject.h"

ChildList::value_type ChildList::TakeInside(std::size_t i) {
    const std::size_t at = head + i;
    value_type taken = std::move(items[at]);
    // With 10 children, taking i = 2 shifts two up; i = 7 shifts two down.
    if (i < size() / 2) {
        for (std::size_t k = at; k > head; --k) items[k] = std::move(items[k - 1]);
        ++head;
        if (head >= KEPT_GAP && head >= size()) CloseGap();
    } else {
        items.erase(items.begin() + static_cast<std::ptrdiff_t>(at));
    }
    return taken;
}

void ChildList::CloseGap() {
    items.erase(items.begin(), begin());
    head = 0;
}
