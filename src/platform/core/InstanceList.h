#pragma once
#include <algorithm>
#include <iterator>
#include <vector>

/// Every live object of a kind, in creation order: a class registers in its constructor and
/// leaves in its destructor, so passes over all drawables or colliders need no scene walk.
template <class T>
class InstanceList {
public:
    static void Add(T* item) { Items().push_back(item); }
    /// Searched from the newest end: what a scene destroys is mostly what it made lately (an
    /// effect, a preview), so a wave of destruction does not scan every older item.
    static void Remove(T* item) {
        auto& items = Items();
        auto found = std::find(items.rbegin(), items.rend(), item);
        if (found != items.rend()) items.erase(std::next(found).base());
    }
    static const std::vector<T*>& All() { return Items(); }

private:
    static std::vector<T*>& Items() {
        static std::vector<T*> items;
        return items;
    }
};
