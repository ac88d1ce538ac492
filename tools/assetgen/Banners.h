#pragma once
// Ribbon banners with lettering: praise for multi-line clears and the end-of-game notices.

#include "SpriteWriter.h"
#include "Text.h"

/// Adds praise_good, praise_great, praise_amazing, praise_excellent, end_nomove, end_timeup,
/// end_bomb and the mode titles. Without a font the ribbons are drawn without words.
void AddBannerSprites(SpriteWriter& out, const Font& font);
