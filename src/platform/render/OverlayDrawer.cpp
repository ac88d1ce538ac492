/*
 * Keeps each live drawer in a shared list from construction to destruction; instanceSlot locates
 * its entry for removal.
 */
#include "platform/core/InstanceList.h"
#include "platform/render/Overlay.h"

OverlayDrawer::OverlayDrawer() { InstanceList<OverlayDrawer>::Add(this, instanceSlot); }
OverlayDrawer::~OverlayDrawer() { InstanceList<OverlayDrawer>::Remove(instanceSlot); }
const std::vector<OverlayDrawer*>& OverlayDrawer::All() { return InstanceList<OverlayDrawer>::All(); }
