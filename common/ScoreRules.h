// The rules of a leaderboard entry that the game and the score server share: what a player name
// and a device id may be. Header-only and free of dependencies, so both programs compile the same
// text: a name the game's rename field accepts is a name the server stores.
#pragma once

#include <cstdint>
#include <string_view>

namespace ScoreRules {

/// Longest player name, in Unicode code points (the server's default limit).
inline constexpr int NAME_MAX_CODE_POINTS = 32;
/// Length of a device id: 32 lowercase hexadecimal digits, as the game makes them.
inline constexpr int DEVICE_ID_LENGTH = 32;

/// Decodes one code point of well-formed UTF-8 at `text[i]`, advancing `i`. Returns -1 for any
/// ill-formed sequence (overlong, surrogate, beyond U+10FFFF, truncated).
inline int32_t NextCodePoint(std::string_view text, std::size_t& i) {
    const auto lead = static_cast<unsigned char>(text[i]);
    int extra = 0;
    uint32_t code = 0;
    if (lead < 0x80) {
        code = lead;
    } else if ((lead & 0xE0) == 0xC0) {
        extra = 1;
        code = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2;
        code = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3;
        code = lead & 0x07;
    } else {
        return -1;
    }
    if (i + static_cast<std::size_t>(extra) >= text.size()) return -1;
    for (int k = 1; k <= extra; ++k) {
        const auto next = static_cast<unsigned char>(text[i + k]);
        if ((next & 0xC0) != 0x80) return -1;
        code = (code << 6) | (next & 0x3F);
    }
    static constexpr uint32_t SMALLEST[] = {0, 0x80, 0x800, 0x10000};
    if (code < SMALLEST[extra] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return -1;
    i += static_cast<std::size_t>(extra) + 1;
    return static_cast<int32_t>(code);
}

/// True for a code point no name may hold: controls (C0, DEL, C1), the invisible format
/// characters that reorder or hide text (bidirectional overrides and isolates, zero-width
/// spaces, the byte-order mark, interlinear annotation, …), line and paragraph separators and
/// noncharacters. The joiners U+200C/U+200D and the emoji tag characters stay allowed: scripts
/// such as Persian and Devanagari, and emoji sequences, are written with them.
inline bool IsRefusedInName(uint32_t c) {
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) return true;
    if (c == 0x00AD || c == 0x061C || c == 0x180E || c == 0xFEFF) return true;
    if ((c >= 0x0600 && c <= 0x0605) || c == 0x06DD || c == 0x070F || c == 0x08E2) return true;
    if (c == 0x200B || (c >= 0x200E && c <= 0x200F)) return true;
    if (c >= 0x2028 && c <= 0x202E) return true;
    if (c >= 0x2060 && c <= 0x206F) return true;
    if (c >= 0xFFF9 && c <= 0xFFFB) return true;
    if (c == 0x110BD || c == 0x110CD || (c >= 0x13430 && c <= 0x1343F)) return true;
    if ((c >= 0x1BCA0 && c <= 0x1BCA3) || (c >= 0x1D173 && c <= 0x1D17A)) return true;
    if (c == 0xE0001) return true;
    if ((c >= 0xFDD0 && c <= 0xFDEF) || (c & 0xFFFE) == 0xFFFE) return true;
    return false;
}

/// Code points in `name` when it is a valid player name (well-formed UTF-8, no refused code
/// point), else -1. The length limit is the caller's.
inline int NameCodePoints(std::string_view name) {
    int count = 0;
    for (std::size_t i = 0; i < name.size();) {
        const int32_t c = NextCodePoint(name, i);
        if (c < 0 || IsRefusedInName(static_cast<uint32_t>(c))) return -1;
        ++count;
    }
    return count;
}

/// True when `name` is a name the leaderboard stores: 1 to `maxCodePoints` code points of valid text.
inline bool IsValidPlayerName(std::string_view name, int maxCodePoints = NAME_MAX_CODE_POINTS) {
    const int count = NameCodePoints(name);
    return count >= 1 && count <= maxCodePoints;
}

/// True when `id` has the form the game makes: exactly 32 lowercase hexadecimal digits.
inline bool IsValidDeviceId(std::string_view id) {
    if (id.size() != DEVICE_ID_LENGTH) return false;
    for (const char c : id) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

}  // namespace ScoreRules
