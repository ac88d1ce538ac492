// Names in every script: each character is drawn from a font that has it (no missing-glyph box),
// a character no font has leaves a clean box, and a mixed name still shrinks into its width.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/render/Bitmap.h"
#include "platform/render/DrawContext.h"
#include "platform/sdl/SdlGraphics.h"
#include "platform/sdl/TextComposer.h"
#include "support/TestGame.h"

namespace {

// The script becomes the suffix of the test's name and the name of the saved picture, so it must
// be unique in the list and made of letters, digits or underscores.
struct Name {
    const char* script;
    const char* text;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the script instead of the
// bytes of the struct.
void PrintTo(const Name& n, std::ostream* os) { *os << n.script; }

// Decodes UTF-8, taking the length of a character from its lead byte alone, so the text must be
// well formed. For "ë", bytes C3 AB, the length is 2. The mask 0x7F >> 2 leaves 3 of the lead
// byte, and 3 << 6 joined with 0x2B gives U+00EB. ASCII skips the mask, which would cut off its
// bit 6.
std::u32string CodePoints(const std::string& s) {
    std::u32string out;
    for (size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        const int len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        char32_t cp = len == 1 ? c : c & (0x7F >> len);
        for (int k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + static_cast<size_t>(k)]) & 0x3F);
        out += cp;
        i += static_cast<size_t>(len);
    }
    return out;
}

/// Characters that draw nothing of their own (joiners, selectors, spaces).
bool Invisible(char32_t cp) { return cp == ' ' || cp == 0x200D || (cp >= 0xFE00 && cp <= 0xFE0F); }

class TextScripts : public ::testing::TestWithParam<Name> {
protected:
    static void SetUpTestSuite() {
        if (!TTF_WasInit()) TTF_Init();
    }
    std::string primaryFile = AssetsDir() + "/Fonts/DejaVuSans-Bold.ttf";
};

// Asks first which font file serves each visible character and checks that the file really has the
// glyph, then renders the whole name and checks its size and that something was drawn.
TEST_P(TextScripts, EveryCharacterComesFromAFontThatHasIt) {
    const Name& n = GetParam();
    TTF_Font* primary = TTF_OpenFont(primaryFile.c_str(), 40);
    ASSERT_NE(primary, nullptr);
    {
        // The inner scope destroys the composer before the primary font it was given is closed.
        TextComposer composer;
        for (char32_t cp : CodePoints(n.text)) {
            if (Invisible(cp)) continue;
            const std::string file = composer.FontFileFor(cp, primary, primaryFile, true);
            ASSERT_FALSE(file.empty()) << "no font has U+" << std::hex << static_cast<unsigned>(cp);
            TTF_Font* font = TTF_OpenFont(file.c_str(), 40);
            if (!font) continue;  // a collection: fontconfig read it, that is the check
            EXPECT_TRUE(TTF_GlyphIsProvided32(font, cp)) << file << " lacks U+" << std::hex << static_cast<unsigned>(cp);
            TTF_CloseFont(font);
        }
        SDL_Surface* s = composer.Render(n.text, primary, 40, true);
        ASSERT_NE(s, nullptr);
        EXPECT_GT(s->w, 20);
        // A character from a fallback font may make the line taller than the primary font's, but
        // not more than twice as tall.
        EXPECT_GE(s->h, TTF_FontHeight(primary));
        EXPECT_LE(s->h, TTF_FontHeight(primary) * 2);
        // Counts the pixels whose top byte, taken as alpha, is above 128. The pitch is in bytes,
        // hence the division by 4 to step through 32-bit pixels.
        int ink = 0;
        SDL_LockSurface(s);
        for (int y = 0; y < s->h; ++y)
            for (int x = 0; x < s->w; ++x) ink += (static_cast<const Uint32*>(s->pixels)[y * s->pitch / 4 + x] >> 24) > 128;
        SDL_UnlockSurface(s);
        EXPECT_GT(ink, 60) << "something drawn";
        // With the variable set to an existing folder, each rendered name is saved there as a
        // picture to look at.
        if (const char* keep = std::getenv("POLYGEM_KEEP_TEXT")) IMG_SavePNG(s, (std::string(keep) + "/" + n.script + ".png").c_str());
        SDL_FreeSurface(s);
    }
    TTF_CloseFont(primary);
}

INSTANTIATE_TEST_SUITE_P(Names, TextScripts,
                         ::testing::Values(Name{"Latin", "Zoë Ångström"}, Name{"Cyrillic", "Дмитрий"},
                                           Name{"Greek", "Αλέξανδρος"}, Name{"Arabic", "محمد علي"},
                                           Name{"Hebrew", "דוד כהן"}, Name{"Devanagari", "अर्जुन"},
                                           Name{"Thai", "สมชาย"}, Name{"Chinese", "王小明"}, Name{"Japanese", "さくら日本"},
                                           Name{"Korean", "김민준"}, Name{"Emoji", "🎮🔥😀"}, Name{"Flag", "🇯🇵"},
                                           Name{"Mixed", "Ana 日本 🎮 Дима"}),
                         [](const ::testing::TestParamInfo<Name>& info) { return std::string(info.param.script); });

TEST(TextScriptsMissing, ACharacterNoFontHasLeavesABoxAndNoCrash) {
    if (!TTF_WasInit()) TTF_Init();
    const std::string file = AssetsDir() + "/Fonts/DejaVuSans-Bold.ttf";
    TTF_Font* primary = TTF_OpenFont(file.c_str(), 40);
    ASSERT_NE(primary, nullptr);
    {
        TextComposer composer;
        // U+10FFFD is the character written as F4 8F BF BD in the text below, and FF never occurs
        // in valid UTF-8. That literal is split before "c" and "d" because a hexadecimal escape
        // would otherwise take those letters as further digits.
        EXPECT_EQ(composer.FontFileFor(0x10FFFD, primary, file, true), "");
        // An unassigned character and a stray byte among letters.
        SDL_Surface* s = composer.Render("ab\xF4\x8F\xBF\xBD" "c\xFF" "d", primary, 40, true);
        ASSERT_NE(s, nullptr);
        SDL_Surface* plain = composer.Render("abcd", primary, 40, true);
        ASSERT_NE(plain, nullptr);
        EXPECT_GT(s->w, plain->w) << "boxes take their place";
        SDL_FreeSurface(s);
        SDL_FreeSurface(plain);
    }
    TTF_CloseFont(primary);
}

// Draws a long name in several scripts into a narrow box and measures the columns it really
// covers, since a name could overflow or be shrunk far too much without any error.
TEST(TextScriptsMissing, AMixedNameShrinksIntoItsWidth) {
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 720, 200, 32, SDL_PIXELFORMAT_ABGR8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
    ASSERT_NE(renderer, nullptr);
    {
        SdlGraphics g(renderer, AssetsDir() + "/Fonts");
        g.Clear(Color{0, 0, 0, 1});
        // A box 300 pixels wide from x = 100; the name is far longer at its size.
        SpriteDraw::Text(g, "Ана 日本語の名前 🎮 محمد", Affine{}, {100, 50, 300, 60}, TextAnchor::MiddleLeft, 48, 1, true,
                         Color::White(), true);
        std::vector<std::uint8_t> rgba;
        int w = 0, h = 0;
        ASSERT_TRUE(g.ReadPixels(rgba, w, h));
        // These starting values fail the checks below if nothing was drawn: left stays at 720 and
        // right at -1.
        int left = w, right = -1;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (rgba[(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4] > 60) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        // The box spans x = 100 to 400. One pixel more on either side is allowed for softened
        // edges.
        EXPECT_GE(left, 99);
        EXPECT_LE(right, 401);
        EXPECT_GT(right - left, 250) << "it fills the width";
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(target);
}

}  // namespace
