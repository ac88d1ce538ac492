#pragma once
// Silhouettes shared by several sprites (engraved on covers, drawn on badges and icons).

#include "Mask.h"

/// A round bomb with a cap and a short fuse, body radius `r`, centred on a size × size mask.
Mask BombGlyph(int size, float r);
/// A stopwatch face outline with hands, radius `r`, centred on a size × size mask.
Mask ClockGlyph(int size, float r);
