#include "platform/core/InstanceList.h"
#include "platform/render/Overlay.h"

OverlayDrawer::OverlayDrawer() { InstanceList<OverlayDrawer>::Add(this); }
OverlayDrawer::~OverlayDrawer() { InstanceList<OverlayDrawer>::Remove(this); }
const std::vector<OverlayDrawer*>& OverlayDrawer::All() { return InstanceList<OverlayDrawer>::All(); }
