/*
 * Turns a UTF-8 text into one transparent surface, drawing each character in a font that has it.
 * Render splits the text at line breaks, RenderLine groups a line's characters into runs of one
 * font, script and direction, and the drawn runs are then joined side by side and the lines
 * stacked. FontFor picks the fonts: it asks Lookup which system file has a character and Open for
 * that file at the wanted size. Both keep what they found, failures included, for later calls.
 * These caches and the fonts' direction settings change without a lock, so one composer must not
 * be used by two threads at once.
 */
#include "platform/sdl/TextComposer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#if defined(POLYGEM_FONTCONFIG)
#include <fontconfig/fontconfig.h>
#endif
#if defined(__EMSCRIPTEN__)
#include "platform/web/PageText.h"
#endif

#include <algorithm>
#include <vector>

#include "platform/core/Log.h"
#include "platform/crypto/Crypto.h"

namespace {

// UTF-8 of the code points, the form SDL_ttf's text call takes. U+20AC falls in the three-byte
// branch and gives E2 82 AC: 0x20AC >> 12 is 2, the next six bits are 2 and the last six are 0x2C.
std::string Encode(const std::u32string& s) {
    std::string out;
    for (char32_t cp : s) {
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    return out;
}

bool In(char32_t cp, char32_t a, char32_t b) { return cp >= a && cp <= b; }

/// Joiners, variation selectors and skin tones belong to the character before them.
bool Attaches(char32_t cp) {
    return cp == 0x200D || In(cp, 0xFE00, 0xFE0F) || cp == 0x20E3 || In(cp, 0x1F3FB, 0x1F3FF) || In(cp, 0xE0020, 0xE007F) ||
           In(cp, 0x0300, 0x036F);
}

/// Spaces, digits and punctuation take the script and direction of the text around them.
bool Neutral(char32_t cp) {
    // Setting bit 0x20 folds capitals onto small letters, so one range test finds the ASCII
    // letters; everything else below 0x80 is neutral.
    return cp < 0x80 ? !((cp | 0x20) >= 'a' && (cp | 0x20) <= 'z') : In(cp, 0x2000, 0x206F) || In(cp, 0x3000, 0x3003);
}

/// Pictographs: drawn from the colour emoji font when the system has one, even where the game's
/// font has a plain outline of them.
bool Emoji(char32_t cp) { return In(cp, 0x1F000, 0x1FAFF); }

bool RightToLeft(char32_t cp) {
    return In(cp, 0x0590, 0x08FF) || In(cp, 0xFB1D, 0xFDFF) || In(cp, 0xFE70, 0xFEFF);
}

/// ISO 15924 tag of the script a shaper needs to know; "Zyyy" (common) for the rest.
const char* Script(char32_t cp) {
    // Hebrew and Arabic presentation forms lie far from their main blocks, so these ranges must
    // stay in step with RightToLeft: a range missing there would be shaped in the wrong direction.
    if (In(cp, 0x0590, 0x05FF) || In(cp, 0xFB1D, 0xFB4F)) return "Hebr";
    if (In(cp, 0x0600, 0x08FF) || In(cp, 0xFB50, 0xFDFF) || In(cp, 0xFE70, 0xFEFF)) return "Arab";
    if (In(cp, 0x0900, 0x097F)) return "Deva";
    if (In(cp, 0x0980, 0x09FF)) return "Beng";
    if (In(cp, 0x0A00, 0x0A7F)) return "Guru";
    if (In(cp, 0x0A80, 0x0AFF)) return "Gujr";
    if (In(cp, 0x0B80, 0x0BFF)) return "Taml";
    if (In(cp, 0x0C00, 0x0C7F)) return "Telu";
    if (In(cp, 0x0C80, 0x0CFF)) return "Knda";
    if (In(cp, 0x0D00, 0x0D7F)) return "Mlym";
    if (In(cp, 0x0E00, 0x0E7F)) return "Thai";
    if (In(cp, 0x0E80, 0x0EFF)) return "Laoo";
    if (In(cp, 0x1000, 0x109F)) return "Mymr";
    if (In(cp, 0x1780, 0x17FF)) return "Khmr";
    if (In(cp, 0x10A0, 0x10FF)) return "Geor";
    if (In(cp, 0x0530, 0x058F)) return "Armn";
    if (In(cp, 0x0370, 0x03FF)) return "Grek";
    if (In(cp, 0x0400, 0x052F)) return "Cyrl";
    if (In(cp, 0x1100, 0x11FF) || In(cp, 0xAC00, 0xD7AF) || In(cp, 0x3130, 0x318F)) return "Hang";
    if (In(cp, 0x3040, 0x309F)) return "Hira";
    if (In(cp, 0x30A0, 0x30FF)) return "Kana";
    if (In(cp, 0x4E00, 0x9FFF) || In(cp, 0x3400, 0x4DBF)) return "Hani";
    // Reached only by what no range above claimed, so ASCII digits, spaces and punctuation count
    // as Latin too when they start a run of their own.
    if (cp < 0x250) return "Latn";
    return "Zyyy";
}

// A cleared, fully transparent surface of at least 1x1, so a width or height of 0 still gives a
// surface. Null when SDL cannot make it.
SDL_Surface* Blank(int w, int h) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, std::max(1, w), std::max(1, h), 32, SDL_PIXELFORMAT_ARGB8888);
    if (s) SDL_FillRect(s, nullptr, 0);
    return s;
}

/// The surface as ARGB8888 (a new surface; the old one is freed).
SDL_Surface* AsArgb(SDL_Surface* s) {
    if (!s || s->format->format == SDL_PIXELFORMAT_ARGB8888) return s;
    SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(s);
    return c;
}

/// Copies `src` into `dst` at (x, y), replacing what is there (runs never overlap).
void Put(SDL_Surface* src, SDL_Surface* dst, int x, int y) {
    // Without blending the source's alpha is copied as it is; blending would mix the glyphs' soft
    // edges with the empty pixels below.
    SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_NONE);
    SDL_Rect at{x, y, src->w, src->h};
    SDL_BlitSurface(src, nullptr, dst, &at);
}

}  // namespace

TextComposer::~TextComposer() {
    // Closes the fallback fonts only; the primary font stays the caller's. SDL_ttf must still be
    // initialised here, so the composer has to go before TTF_Quit.
    for (auto& [key, entry] : open)
        if (entry.font) TTF_CloseFont(entry.font);
}

// The answer, also an empty one, is kept per character and weight, so fontconfig is asked once for
// each pair. The returned reference stays good while entries are added, because a std::map does
// not move its nodes. Without fontconfig the path is always empty.
const TextComposer::FontFile& TextComposer::Lookup(char32_t cp, bool bold) {
    const auto key = std::make_pair(cp, bold);
    if (auto it = lookups.find(key); it != lookups.end()) return it->second;
    FontFile found;
#if defined(POLYGEM_FONTCONFIG)
    FcPattern* pattern = FcPatternCreate();
    FcCharSet* wanted = FcCharSetCreate();
    FcCharSetAddChar(wanted, static_cast<FcChar32>(cp));
    FcPatternAddCharSet(pattern, FC_CHARSET, wanted);
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(Emoji(cp) ? "emoji" : "sans-serif"));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    if (FcFontSet* fonts = FcFontSort(nullptr, pattern, FcFalse, nullptr, &result)) {
        // The fonts come sorted by closeness to the pattern, but a close one may still lack the
        // character, so the first whose own character set has it is taken.
        for (int i = 0; i < fonts->nfont && found.path.empty(); ++i) {
            FcCharSet* has = nullptr;
            FcChar8* file = nullptr;
            if (FcPatternGetCharSet(fonts->fonts[i], FC_CHARSET, 0, &has) != FcResultMatch || !FcCharSetHasChar(has, cp)) continue;
            if (FcPatternGetString(fonts->fonts[i], FC_FILE, 0, &file) != FcResultMatch || !file) continue;
            int index = 0;
            FcPatternGetInteger(fonts->fonts[i], FC_INDEX, 0, &index);
            // The path is copied here because `file` points into the font set, which is destroyed
            // below. The index picks the face in a collection file and stays 0 when the font names
            // none.
            found = {reinterpret_cast<const char*>(file), index};
        }
        FcFontSetDestroy(fonts);
    }
    FcCharSetDestroy(wanted);
    FcPatternDestroy(pattern);
#endif
    return lookups.emplace(key, std::move(found)).first->second;
}

TTF_Font* TextComposer::Open(const FontFile& file, int pixelSize) {
    const auto key = std::make_tuple(file.path, file.index, pixelSize);
    if (auto it = open.find(key); it != open.end()) {
        it->second.lastUsed = ++uses;
        return it->second.font;
    }
    // When the cache is full, the font with the smallest use number is closed to make room; each
    // hit and each opening takes the next number from `uses`.
    if (open.size() >= MAX_OPEN) {
        auto oldest = std::min_element(open.begin(), open.end(), [](const auto& a, const auto& b) { return a.second.lastUsed < b.second.lastUsed; });
        if (oldest->second.font) TTF_CloseFont(oldest->second.font);
        open.erase(oldest);
    }
    TTF_Font* font = TTF_OpenFontIndex(file.path.c_str(), pixelSize, file.index);
    if (!font) Log::Warning("Text: cannot open the system font " + file.path + ": " + TTF_GetError());
    // A failed opening is stored as null, so the file is not tried, nor the warning logged, again
    // while the entry lasts.
    open[key] = OpenEntry{font, ++uses};
    return font;
}

TTF_Font* TextComposer::FontFor(char32_t cp, TTF_Font* primary, int pixelSize, bool bold) {
    if (TTF_GlyphIsProvided32(primary, cp) && !Emoji(cp)) return primary;
    const FontFile& file = Lookup(cp, bold);
    if (file.path.empty()) return primary;  // its missing-glyph box
    TTF_Font* font = Open(file, pixelSize);
    return font ? font : primary;
}

// Makes the same choice as FontFor but opens no font, and accepts a null `primary`.
std::string TextComposer::FontFileFor(char32_t cp, TTF_Font* primary, const std::string& primaryName, bool bold) {
    if (primary && TTF_GlyphIsProvided32(primary, cp) && !Emoji(cp)) return primaryName;
    const std::string& path = Lookup(cp, bold).path;
    // Only an emoji gets here with a glyph in the primary font; it is credited to that font when
    // the system has none for it.
    return path.empty() && primary && TTF_GlyphIsProvided32(primary, cp) ? primaryName : path;
}

SDL_Surface* TextComposer::RenderLine(const std::u32string& line, TTF_Font* primary, int pixelSize, bool bold) {
    struct Run {
        TTF_Font* font;
        std::u32string text;
        bool rtl;
        const char* script;
    };
    const int height = TTF_FontHeight(primary), ascent = TTF_FontAscent(primary);
#if defined(__EMSCRIPTEN__)
    // In the browser a line with a character the game's font lacks is the page's to draw.
    for (char32_t cp : line)
        if (!Attaches(cp) && !TTF_GlyphIsProvided32(primary, cp)) {
            // The page gets the whole line, so one try is enough. When it returns null, the line
            // is composed from runs below.
            if (SDL_Surface* page = PageText::Line(Encode(line), pixelSize, bold, height, ascent)) return page;
            break;
        }
#endif
    std::vector<Run> runs;
    // A bitmap font's run is scaled to the line, so it keeps no spaces of its own size.
    auto bitmapSized = [height](TTF_Font* font) { return TTF_FontHeight(font) > height * 5 / 4; };
    for (char32_t cp : line) {
        Run* last = runs.empty() ? nullptr : &runs.back();
        // An attaching character stays in the run whatever its font, since splitting would break
        // the joined glyph. A neutral one stays only when the run's font has it: "a, b" is one
        // run, while a space after a large bitmap emoji goes on to FontFor.
        if (last && (Attaches(cp) || (Neutral(cp) && !bitmapSized(last->font) && TTF_GlyphIsProvided32(last->font, cp)))) {
            last->text += cp;
            continue;
        }
        TTF_Font* font = FontFor(cp, primary, pixelSize, bold);
        const char* script = Script(cp);
        const bool rtl = RightToLeft(cp);
        // A change of script splits a run even within one font, since the shaper is told one
        // script per run: U+65E5 followed by U+306E gives a "Hani" and a "Hira" run.
        if (last && last->font == font && last->rtl == rtl && std::string(last->script) == script) {
            last->text += cp;
            continue;
        }
        runs.push_back({font, std::u32string(1, cp), rtl, script});
    }
    struct Piece {
        SDL_Surface* surface;
        int y;
    };
    std::vector<Piece> pieces;
    int width = 0, bottom = height;
    for (const Run& run : runs) {
        TTF_SetFontDirection(run.font, run.rtl ? TTF_DIRECTION_RTL : TTF_DIRECTION_LTR);
        TTF_SetFontScriptName(run.font, run.script);
        SDL_Surface* s = AsArgb(TTF_RenderUTF8_Blended(run.font, Encode(run.text).c_str(), SDL_Color{255, 255, 255, 255}));
        // The font is shared with later runs and calls, so a right-to-left setting must not stay
        // on it.
        TTF_SetFontDirection(run.font, TTF_DIRECTION_LTR);
        // A run that cannot be drawn is left out and takes no width; the others still appear.
        if (!s) continue;
        // Lines up the baselines: with a primary ascent of 30 and a fallback ascent of 34 the run
        // starts at -4.
        int y = ascent - TTF_FontAscent(run.font);
        if (s->h > height * 5 / 4 && s->h > 0) {
            // A bitmap font (colour emoji) comes at its one size: scaled to the line.
            const int w = std::max(1, s->w * height / s->h);
            SDL_Surface* scaled = Blank(w, height);
            if (scaled) {
                SDL_Rect to{0, 0, w, height};
                SDL_SoftStretchLinear(s, nullptr, scaled, &to);
                SDL_FreeSurface(s);
                s = scaled;
            }
            y = 0;
        }
        pieces.push_back({s, y});
        width += s->w;
        bottom = std::max(bottom, y + s->h);
    }
    // The highest piece above the line, or 0. Subtracting it when placing moves all pieces down
    // alike: with a top of -4 the surface grows by 4 px and a piece at 0 is put at 4.
    const int top = std::min(0, pieces.empty() ? 0 : std::min_element(pieces.begin(), pieces.end(), [](const Piece& a, const Piece& b) { return a.y < b.y; })->y);
    SDL_Surface* out = Blank(width, bottom - top);
    // A line that starts right to left is read from the right: its runs go right to left.
    const bool rtlLine = !runs.empty() && std::find_if(runs.begin(), runs.end(), [](const Run& r) {
                                              return std::string(r.script) != "Zyyy" || r.rtl;
                                          }) != runs.end() &&
                         std::find_if(runs.begin(), runs.end(), [](const Run& r) { return std::string(r.script) != "Zyyy" || r.rtl; })->rtl;
    // From the right, x is lowered before each piece is placed: runs 30 and 50 wide on an 80 px
    // line go to 50 and then 0.
    int x = rtlLine ? width : 0;
    for (const Piece& p : pieces) {
        if (rtlLine) x -= p.surface->w;
        if (out) Put(p.surface, out, x, p.y - top);
        if (!rtlLine) x += p.surface->w;
        // Freed even when `out` could not be made, as the pieces have no other owner.
        SDL_FreeSurface(p.surface);
    }
    return out;
}

SDL_Surface* TextComposer::Render(const std::string& utf8, TTF_Font* primary, int pixelSize, bool bold) {
    if (!primary) return nullptr;
    const std::u32string text = Crypto::DecodeUtf8(utf8);
    std::vector<SDL_Surface*> lines;
    size_t start = 0;
    for (;;) {
        const size_t end = text.find(U'\n', start);
        const std::u32string line = text.substr(start, end == std::u32string::npos ? std::u32string::npos : end - start);
        // An empty line becomes a blank one of the font's height, so blank lines and a trailing
        // line break keep their room.
        lines.push_back(line.empty() ? Blank(1, TTF_FontHeight(primary)) : RenderLine(line, primary, pixelSize, bold));
        if (end == std::u32string::npos) break;
        start = end + 1;
    }
    if (lines.size() == 1) return lines.front();
    const int skip = TTF_FontLineSkip(primary);
    int width = 0, height = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (!lines[i]) continue;
        width = std::max(width, lines[i]->w);
        // The last line that was drawn sets the height: three lines with a skip of 30 and a last
        // one 40 tall give 2 * 30 + 40 = 100.
        height = static_cast<int>(i) * skip + lines[i]->h;
    }
    SDL_Surface* out = Blank(width, height);
    for (size_t i = 0; i < lines.size(); ++i) {
        // A line that failed is skipped, but the index still counts it, so those after it keep
        // their places.
        if (!lines[i]) continue;
        if (out) Put(lines[i], out, (width - lines[i]->w) / 2, static_cast<int>(i) * skip);  // centred under each other
        SDL_FreeSurface(lines[i]);
    }
    return out;
}
