#pragma once
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Prefab.h"
#include "platform/core/Ref.h"

class CellShadown;

/// The recycling pool of jewel shadows (placement preview and cell clearing): returned shadows
/// wait inactive in a free list and are handed out again.
class PoolsCellShadown : public Component {
public:
    /// The pool of the current play scene (a later one replaces the reference).
    static PoolsCellShadown* instance;
    /// Template of a shadow, named "CellShadown" (the only accepted type name).
    Prefab objectPrefab;
    /// Free list: inactive shadows under the pool, handed out from the front.
    std::vector<Ref<CellShadown>> pooledObjects;
    /// The shadows now showing the placement preview.
    std::vector<Ref<CellShadown>> pooledObjectsSuggest;

    void Awake() override;
    ~PoolsCellShadown() override;

    /// A shadow, or nullptr when `objectType` is not the template's name or, with `onlyPooled`,
    /// the free list is empty. Recycled ones are detached and activated; `isParent` puts the
    /// shadow under the pool, `isSuggest` lists it as a preview shadow.
    CellShadown* GetObjectForType(const std::string& objectType, bool onlyPooled, bool isParent, bool isSuggest);
    /// `time` 0: recycles `obj` now. Otherwise destroys it after `time` real seconds (never reused);
    /// nothing happens if it is gone by then.
    template <class Seconds>
        requires(std::is_arithmetic_v<Seconds> && !std::is_same_v<Seconds, bool>)
    void PoolObject(CellShadown* obj, Seconds time) {
        PoolObjectAfter(obj, static_cast<float>(time));
    }
    /// Only for an object named like the template: destroys it (`isDestroy`) or deactivates it,
    /// puts it under the pool and appends it to the free list.
    void PoolObject(CellShadown* obj, bool isDestroy);
    /// Destroys every shadow in the free list; empties the free list and the preview list.
    void PoolObject();
    /// Destroys every object under the pool (idle and handed-out shadows alike); empties both lists.
    void PoolObjectChild();
    /// Recycles every preview shadow and empties the preview list.
    void ResetSuggest();
    /// Shadows alive under the pool, idle or handed out (the dump).
    int LiveCount() const;

private:
    /// PoolObject with a time in seconds.
    void PoolObjectAfter(CellShadown* obj, float time);
};
