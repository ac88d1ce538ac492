#include "platform/render/Sprite.h"

#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "platform/core/Log.h"

namespace Sprites {
namespace {
struct Entry {
    float pivotX = 0.5f, pivotY = 0.5f;
    float left = 0, right = 0, top = 0, bottom = 0;
};
Loader loader;
std::string folder;
std::map<std::string, Entry> manifest;
std::map<std::string, SpritePtr> cache;
std::set<std::string> missing;
}  // namespace

void SetLoader(Loader l) { loader = std::move(l); }

void LoadManifest(const std::string& spritesFolder) {
    folder = spritesFolder;
    manifest.clear();
    std::ifstream in(spritesFolder + "/sprites.txt");
    if (!in) {
        Log::Warning("Sprites: no manifest in " + spritesFolder);
        return;
    }
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::string name;
        int w = 0, h = 0;
        Entry e;
        if (!(fields >> name >> w >> h >> e.pivotX >> e.pivotY)) {
            Log::Warning("Sprites: bad manifest line '" + line + "'");
            continue;
        }
        fields >> e.left >> e.right >> e.top >> e.bottom;
        manifest[name] = e;
    }
}

SpritePtr Get(const std::string& name) {
    if (auto it = cache.find(name); it != cache.end()) return it->second;
    if (missing.count(name)) return nullptr;
    std::shared_ptr<Bitmap> bitmap = loader ? loader(folder + "/" + name + ".png") : nullptr;
    if (!bitmap) {
        missing.insert(name);
        Log::Error("Sprites: missing sprite '" + name + "'");
        return nullptr;
    }
    auto sprite = std::make_shared<Sprite>();
    sprite->name = name;
    sprite->rect = {0, 0, static_cast<float>(bitmap->width), static_cast<float>(bitmap->height)};
    sprite->bitmap = std::move(bitmap);
    if (auto m = manifest.find(name); m != manifest.end()) {
        sprite->pivot = {m->second.pivotX, m->second.pivotY};
        sprite->borderLeft = m->second.left;
        sprite->borderRight = m->second.right;
        sprite->borderTop = m->second.top;
        sprite->borderBottom = m->second.bottom;
    }
    cache[name] = sprite;
    return sprite;
}

SpritePtr Make(std::string name, std::shared_ptr<Bitmap> bitmap, float pixelsPerUnit) {
    auto sprite = std::make_shared<Sprite>();
    sprite->name = std::move(name);
    sprite->rect = {0, 0, static_cast<float>(bitmap->width), static_cast<float>(bitmap->height)};
    sprite->bitmap = std::move(bitmap);
    sprite->pixelsPerUnit = pixelsPerUnit;
    return sprite;
}

void Clear() {
    cache.clear();
    missing.clear();
    manifest.clear();
}

}  // namespace Sprites
