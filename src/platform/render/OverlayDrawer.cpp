#include <algorithm>

#include "platform/render/Overlay.h"

namespace {
std::vector<OverlayDrawer*>& Drawers() {
    static std::vector<OverlayDrawer*> all;
    return all;
}
}  // namespace

OverlayDrawer::OverlayDrawer() { Drawers().push_back(this); }
OverlayDrawer::~OverlayDrawer() {
    auto& all = Drawers();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}
const std::vector<OverlayDrawer*>& OverlayDrawer::All() { return Drawers(); }
