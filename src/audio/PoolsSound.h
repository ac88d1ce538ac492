#pragma once
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Prefab.h"
#include "platform/core/Ref.h"

class AudioClip;
class Sound;

/// The clip table and the pool of one-shot players. Survives scene changes; the first one made wins.
class PoolsSound : public Component {
public:
    /// The live pool.
    static PoolsSound* instance;
    /// Template of a player (one audio source, no looping).
    Prefab objectPrefab;
    /// Idle players, taken from the front.
    std::vector<Ref<Sound>> pooledObjects;
    /// Clips by name, loaded once.
    std::map<std::string, std::shared_ptr<AudioClip>> audioClips;

    void Awake() override;
    void Start() override;
    ~PoolsSound() override;

    /// An idle player, or a new one unless `onlyPooled`; parented under the pool when `isParent`.
    Sound* GetObjectForType(const std::string& objectType, bool onlyPooled, bool isParent);
    /// Returns a player to the pool now (`time` 0) or after `time` real seconds.
    void PoolObject(Sound* obj, float time);
    /// Destroys every idle player.
    void PoolObject();
    /// Fills the clip table from the assets folder "Sounds".
    void LoadSound();
    /// The clip of this name; nullptr (logged once per name) when the table lacks it.
    std::shared_ptr<AudioClip> FindClip(const std::string& name);

private:
    void ReturnNow(Sound* obj);
    std::set<std::string> reportedMissing;
};
