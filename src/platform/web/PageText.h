#pragma once
#include <string>

struct SDL_Surface;

/// Text in the browser: the page draws a line with its own text rendering, which knows every
/// script and emoji, so the download carries no fonts beyond the game's own.
namespace PageText {
/// One line of white text (colour emoji in colour) on a transparent ARGB surface `height` pixels
/// tall with its baseline `ascent` pixels from the top, as the game's font would set it; the
/// caller frees it. Null when the page cannot draw text.
SDL_Surface* Line(const std::string& utf8, int pixelSize, bool bold, int height, int ascent);
}  // namespace PageText
