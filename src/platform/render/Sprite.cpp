#include "platform/render/Sprite.h"

#include <fstream>
#include <map>
#include <unordered_map>
#include <optional>
#include <set>
#include <sstream>
#include <vector>

#include "platform/core/Log.h"
#include "platform/io/Files.h"
#include "platform/render/Graphics.h"
#include "platform/core/WorkerPool.h"
#include "platform/render/ImageDecode.h"
#include "platform/render/ImageHeader.h"

namespace Sprites {
namespace {
struct Entry {
    float pivotX = 0.5f, pivotY = 0.5f;
    float left = 0, right = 0, top = 0, bottom = 0;
};
Loader loader;
bool decodeAhead = false;
std::string folder;
std::map<std::string, Entry> manifest;
std::vector<std::string> listed;  ///< Manifest names in file order.
/// Looked up by name whenever an object is made, so hashed rather than ordered.
std::unordered_map<std::string, SpritePtr> cache;
std::set<std::string> missing;
/// Bitmaps decoding ahead whose textures are not made yet, in the order they were queued.
std::vector<std::shared_ptr<const Bitmap>> warming;
/// Bytes of pixels handed to the graphics device in one frame, at least one bitmap.
constexpr size_t PUMP_BYTES = 2u << 20;

/// A sprite's file: "<name>.png", or "<name>.jpg" for an opaque picture kept as a JPEG.
std::string FileOf(const std::string& name) {
    const std::string stem = folder + "/" + name;
    if (!Files::Exists(stem + ".png") && Files::Exists(stem + ".jpg")) return stem + ".jpg";
    return stem + ".png";
}
}  // namespace

void SetLoader(Loader l) {
    ImageDecode::SetDecoder(l);
    loader = std::move(l);
}

void SetDecodeAhead(bool ahead) { decodeAhead = ahead; }

void LoadManifest(const std::string& spritesFolder) {
    folder = spritesFolder;
    manifest.clear();
    listed.clear();
    std::string why = "is missing";
    const std::optional<std::string> text = Files::ReadAll(spritesFolder + "/sprites.txt", Files::DEFAULT_MAX_BYTES, &why);
    if (!text) {
        Log::Warning("Sprites: the manifest " + spritesFolder + "/sprites.txt " + why);
        return;
    }
    std::istringstream in(*text);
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
        if (manifest.emplace(name, e).second) listed.push_back(name);
    }
    // Every listed sprite starts decoding now, in the manifest's order, so none is decoded on
    // the main thread at its first use.
    if (decodeAhead)
        for (const std::string& name : listed) Get(name);
}

SpritePtr Get(const std::string& name) {
    if (auto it = cache.find(name); it != cache.end()) return it->second;
    if (missing.count(name)) return nullptr;
    const std::string path = FileOf(name);
    std::shared_ptr<Bitmap> bitmap;
    if (const std::optional<ImageHeader::Size> size = ImageHeader::ReadSize(path)) {
        bitmap = Bitmap::FromFile(size->width, size->height, path, decodeAhead);
        if (decodeAhead) warming.push_back(bitmap);
    } else if (loader) {
        bitmap = loader(path);  // a header the reader does not know: decode it now
    }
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

void Pump(Graphics& graphics) {
    WorkerPool::RunOne();
    size_t handed = 0, kept = 0;
    for (size_t i = 0; i < warming.size(); ++i) {
        const std::shared_ptr<const Bitmap>& bitmap = warming[i];
        if (handed < PUMP_BYTES && bitmap->PixelsReady()) {
            handed += static_cast<size_t>(bitmap->width) * bitmap->height * 4;
            graphics.Prepare(*bitmap);
        } else {
            warming[kept++] = bitmap;
        }
    }
    warming.resize(kept);
}

size_t Pending() { return warming.size(); }

void Clear() {
    warming.clear();
    WorkerPool::Shutdown();
    cache.clear();
    listed.clear();
    missing.clear();
    manifest.clear();
}

}  // namespace Sprites
