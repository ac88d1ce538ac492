/*
 * Keeps the clip table and lends out one-shot players. A player is taken from the front of the
 * idle list and switched on; on its return, at once or through a timer, it is switched off, put
 * back under the pool and appended at the end.
 */
#include "audio/PoolsSound.h"

#include "audio/Sound.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/GameObject.h"
#include "platform/core/SingleInstance.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/io/Paths.h"
#include "platform/time/CallLater.h"
#include "platform/time/TweenEngine.h"

PoolsSound* PoolsSound::instance = nullptr;

void PoolsSound::Awake() {
    if (!ClaimSingleInstance(instance, this)) return;
    SceneManager::DontDestroyOnLoad(&gameObject());
    audioClips.clear();
    LoadSound();
}

// Empties only the list; the players in it are not destroyed, unlike in PoolObject().
void PoolsSound::Start() { pooledObjects.clear(); }

PoolsSound::~PoolsSound() {
    ReleaseSingleInstance(instance, this);
}

void PoolsSound::LoadSound() {
    audioClips = AudioClips::LoadFolder(Paths::AssetsPath() + "/Sounds");
    if (audioClips.empty()) Log::Warning("PoolsSound: no sound clips in " + Paths::AssetsPath() + "/Sounds");
}

std::shared_ptr<AudioClip> PoolsSound::FindClip(const std::string& name) {
    if (auto it = audioClips.find(name); it != audioClips.end()) return it->second;
    // insert reports true only for a name not yet in the set, so later requests for the same
    // missing clip stay silent.
    if (reportedMissing.insert(name).second) Log::Error("PoolsSound: no clip named '" + name + "'");
    return nullptr;
}

Sound* PoolsSound::GetObjectForType(const std::string&, bool onlyPooled, bool isParent) {
    Sound* player = nullptr;
    // Entries whose player is gone are dropped on the way: with two of them ahead of a live one,
    // three are erased and the third is lent.
    while (!pooledObjects.empty() && !player) {
        player = pooledObjects.front().Get();
        pooledObjects.erase(pooledObjects.begin());
    }
    if (player) {
        player->gameObject().SetActive(true);
    } else {
        if (onlyPooled) return nullptr;
        player = InstantiateComponent<Sound>(objectPrefab, nullptr, "PoolsSound");
        if (!player) return nullptr;
    }
    if (isParent) player->gameObject().SetParent(&gameObject());
    return player;
}

void PoolsSound::PoolObject(Sound* obj, float time) {
    if (!obj) return;
    // Only exactly 0 returns at once; a clip of 0.3 s comes back through the timer.
    if (time == 0) {
        ReturnNow(obj);
        return;
    }
    CallLater(time, this, obj, [](PoolsSound* pool, Sound* player) { pool->ReturnNow(player); })->SetTarget(&obj->gameObject());
}

void PoolsSound::ReturnNow(Sound* obj) {
    obj->gameObject().SetActive(false);
    obj->gameObject().SetParent(&gameObject());
    pooledObjects.emplace_back(obj);
}

void PoolsSound::PoolObject() {
    for (auto& ref : pooledObjects)
        if (Sound* s = ref.Get()) Destroy(&s->gameObject());
    pooledObjects.clear();
}
