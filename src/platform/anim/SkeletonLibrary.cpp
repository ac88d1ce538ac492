/*
 * Keeps one shared pointer per rig in a single map, filled by Register, searched by Get and
 * emptied by Clear. Replacing or clearing an entry drops only the map's reference; pointers
 * already handed out by Get keep their data alive.
 */
#include "platform/anim/SkeletonLibrary.h"

#include <map>

#include "platform/core/Log.h"

namespace SkeletonLibrary {
namespace {
std::map<std::string, std::shared_ptr<const SkeletonData>, std::less<>>& Registry() {
    static std::map<std::string, std::shared_ptr<const SkeletonData>, std::less<>> registry;
    return registry;
}
}  // namespace

void Register(std::shared_ptr<const SkeletonData> data) {
    if (!data) {
        Log::Warning("SkeletonLibrary::Register: no data; ignored");
        return;
    }
    if (data->name().empty()) {
        Log::Warning("SkeletonLibrary::Register: data without a name; ignored");
        return;
    }
    // The move empties data only inside the assignment, after data->name() has picked the slot.
    Registry()[data->name()] = std::move(data);
}

std::shared_ptr<const SkeletonData> Get(const std::string& name) {
    const auto it = Registry().find(name);
    if (it == Registry().end()) {
        Log::Warning("SkeletonLibrary: no skeleton data named '" + name + "'");
        return nullptr;
    }
    return it->second;
}

void Clear() { Registry().clear(); }

}  // namespace SkeletonLibrary
