#pragma once
// The art of the start scene, the mode menu and the tip pop-up.

#include "SpriteWriter.h"
#include "Text.h"

/// Adds title_logo, mascot, mode_classic8, mode_classic10, footer_band, tip_text_time and
/// tip_text_bomb. Without a font the title and the tip texts have no words.
void AddMenuSprites(SpriteWriter& out, const Font& font);
