#pragma once
#include <algorithm>
#include <vector>

/// Every live object of a kind, in creation order: a class registers in its constructor and
/// leaves in its destructor, so passes over all drawables or colliders need no scene walk.
template <class T>
class InstanceList {
public:
    static void Add(T* item) { Items().push_back(item); }
    static void Remove(T* item) {
        auto& items = Items();
        items.erase(std::remove(items.begin(), items.end(), item), items.end());
    }
    static const std::vector<T*>& All() { return Items(); }

private:
    static std::vector<T*>& Items() {
        static std::vector<T*> items;
        return items;
    }
};
