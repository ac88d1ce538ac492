#pragma once
// Interface art: buttons, pop-up panel, icons, the tutorial hand.

#include "SpriteWriter.h"

/// Adds button_green/blue/orange and panel (all 9-sliced), the icon_* set and hand.
void AddUiSprites(SpriteWriter& out);
