/*
 * Sets up the services a scene relies on: ads, online data, sharing, sound pool, music and an
 * optional frame-rate overlay. Create can run again for each scene, since the pool, the music
 * manager and the overlay are made only when not found. It also registers state dumps that report
 * sounds, vibrations and music. Starting the music is a separate step, done at once or from a
 * component's Start.
 */
#include "scenes/Services.h"

#include <cstdlib>
#include <string>

#include "ads/AdNetController.h"
#include "audio/MusicManager.h"
#include "audio/PoolsSound.h"
#include "audio/Sound.h"
#include "audio/SoundManager.h"
#include "board/Data.h"
#include "online/DataServer.h"
#include "platform/core/StateDump.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Haptics.h"
#include "platform/core/Scene.h"
#include "platform/core/World.h"
#include "platform/io/Paths.h"
#include "presentation/HUDFPS.h"
#include "share/ShareNativeManager.h"

namespace {
// A missing name gives a null pointer, which MusicSource then stores as the clip.
std::shared_ptr<AudioClip> Find(const std::map<std::string, std::shared_ptr<AudioClip>>& clips, const std::string& name) {
    auto it = clips.find(name);
    return it == clips.end() ? nullptr : it->second;
}

AudioSource* MusicSource(GameObject& parent, const std::string& name, const std::shared_ptr<AudioClip>& clip) {
    GameObject* o = GameObject::Create(name, &parent);
    auto* source = o->AddComponent<AudioSource>();
    source->clip = clip;
    source->loop = true;
    source->volume = 1;
    return source;
}
}  // namespace

namespace Services {

void StartMusic() {
    if (MusicManager* m = MusicManager::instance) m->PlayBackground();
}

// Puts the start off until the new component's Start runs; StartMusic looks up the manager only
// then, and does nothing if there is none.
void StartMusicWhenStarted() {
    struct MusicStarter : Component {
        void Start() override { StartMusic(); }
    };
    GameObject::Create("MusicStarter")->AddComponent<MusicStarter>();
}

void RegisterDump() {
    StateDump::Register("sounds", [] {
        nlohmann::ordered_json out = nlohmann::ordered_json::array();
        // The nested braces make a JSON object, with its keys kept in this order.
        for (const auto& p : SoundManager::TakePlayed())
            out.push_back({{"name", p.name}, {"volume", p.volume}, {"time", p.time}});
        return out;
    });
    StateDump::Register("vibrations", [] { return nlohmann::ordered_json(Haptics::TakeVibrations()); });
    StateDump::Register("music", [] {
        // Looked up at each dump, not captured, because Create registers the dumps before it makes
        // the manager.
        MusicManager* m = MusicManager::instance;
        // Tested first, so "saveme" is reported even if the background track is playing too.
        if (m && m->audioSourceSave && m->audioSourceSave->isPlaying()) return nlohmann::ordered_json("saveme");
        if (m && m->audioSourceBG && m->audioSourceBG->isPlaying()) return nlohmann::ordered_json("bg");
        return nlohmann::ordered_json(nullptr);
    });
}

void Create(bool withOverlay) {
    RegisterDump();
    AdNetController::Create();
    DataServer::Create();
    ShareNativeManager::Create();
    // Lives until Create returns, so it spans the pool, the music and the overlay but not the
    // three calls above.
    BuildScope scope;
    if (!PoolsSound::instance) {
        GameObject* pool = GameObject::Create("PoolsSound");
        auto* pools = pool->AddComponent<PoolsSound>();
        pools->objectPrefab = Prefab{"Sound", [](GameObject& o) {
                                         // The source is added first so that the Sound on the same
                                         // object can point to it.
                                         auto* source = o.AddComponent<AudioSource>();
                                         o.AddComponent<Sound>()->audioSource = source;
                                     }};
    }
    if (!MusicManager::instance) {
        GameObject* music = GameObject::Create("MusicManager");
        auto* manager = music->AddComponent<MusicManager>();
        const auto clips = AudioClips::LoadFolder(Paths::AssetsPath() + "/Music");
        manager->audioSourceBG = MusicSource(*music, "BG", Find(clips, "bg"));
        manager->audioSourceSave = MusicSource(*music, "SaveMe", Find(clips, "saveme"));
    }
    // The variable may be unset, hence the null test before the comparison; only the exact text
    // "1" turns the overlay on.
    const char* fps = std::getenv("POLYGEM_FPS");
    if ((withOverlay || (fps && std::string(fps) == "1")) && !World::Get().PersistentScene().Find("HUDFPS"))
        GameObject::Create("HUDFPS")->AddComponent<HUDFPS>();
}

}  // namespace Services
