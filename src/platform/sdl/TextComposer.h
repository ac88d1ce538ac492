#pragma once
#include <cstddef>
#include <list>
#include <map>
#include <string>
#include <tuple>
#include <unordered_map>

struct SDL_Surface;
typedef struct _TTF_Font TTF_Font;

/// Draws text in any script: each character in the game's own font when it has the glyph, else in
/// a system font that has it (found through fontconfig, once per character), else in the game's
/// font after all, whose missing-glyph box then stands in. Runs of one font and one direction are
/// shaped as a whole (Arabic joins, Devanagari and Thai stack), right-to-left runs are laid out
/// from the right, a colour-emoji font's fixed-size bitmaps are scaled to the line, and the lines
/// of a text of several lines centre under each other.
class TextComposer {
public:
    TextComposer() = default;
    ~TextComposer();
    TextComposer(const TextComposer&) = delete;
    TextComposer& operator=(const TextComposer&) = delete;

    /// White text (colour glyphs keep their colours) on a transparent ARGB surface; the caller
    /// frees it. `primary` is the game's font at `pixelSize`. Null when nothing could be drawn.
    SDL_Surface* Render(const std::string& utf8, TTF_Font* primary, int pixelSize, bool bold);

    /// The font file a character is drawn from: `primaryName` when the game's font has it, a
    /// system font's path otherwise, or "" when no font has it (a box is drawn).
    std::string FontFileFor(char32_t cp, TTF_Font* primary, const std::string& primaryName, bool bold);

    /// Fallback fonts open at most (each size of each file counts once).
    static constexpr std::size_t MAX_OPEN = 10;

private:
    struct FontFile {
        std::string path;  ///< Empty: no system font has the character.
        int index = 0;
    };
    /// The system font for a character the game's font lacks, from the cache or fontconfig.
    const FontFile& Lookup(char32_t cp, bool bold);
    /// The font to draw `cp` with: primary, an open fallback, or primary for a box.
    TTF_Font* FontFor(char32_t cp, TTF_Font* primary, int pixelSize, bool bold);
    TTF_Font* Open(const FontFile& file, int pixelSize);
    SDL_Surface* RenderLine(const std::u32string& line, TTF_Font* primary, int pixelSize, bool bold);

    std::map<std::pair<char32_t, bool>, FontFile> lookups;
    struct OpenEntry {
        TTF_Font* font = nullptr;
        long lastUsed = 0;
    };
    std::map<std::tuple<std::string, int, int>, OpenEntry> open;  ///< By path, index, size.
    long uses = 0;
};
