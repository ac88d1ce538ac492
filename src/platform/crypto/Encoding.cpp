#include "platform/crypto/Crypto.h"

#include "platform/core/Log.h"

namespace Crypto {
namespace {

/// Marks an ill-formed sequence in the decoder's output.
constexpr char32_t INVALID = 0xFFFFFFFF;

/// Decodes one code point at text[pos] and advances pos. An ill-formed sequence yields INVALID and
/// advances past its maximal subpart (the longest prefix of a well-formed sequence, at least one
/// byte), so each bad sequence counts once, as the usual UTF-8 decoders do.
char32_t DecodeNext(std::string_view text, size_t& pos) {
    const auto byte = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
    const uint8_t lead = byte(pos++);
    if (lead < 0x80) return lead;

    size_t length;
    char32_t code;
    uint8_t low = 0x80, high = 0xBF;  // allowed range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, code = lead & 0x0F;
        if (lead == 0xE0) low = 0xA0;       // no overlong forms
        if (lead == 0xED) high = 0x9F;      // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, code = lead & 0x07;
        if (lead == 0xF0) low = 0x90;       // no overlong forms
        if (lead == 0xF4) high = 0x8F;      // nothing above U+10FFFF
    } else {
        return INVALID;  // a stray continuation byte, C0, C1 or F5..FF
    }

    for (size_t k = 1; k < length; ++k, low = 0x80, high = 0xBF) {
        if (pos >= text.size() || byte(pos) < low || byte(pos) > high) return INVALID;
        code = (code << 6) | (byte(pos++) & 0x3F);
    }
    return code;
}

void NoteInvalid(size_t count, const char* what) {
    if (count > 0)
        Log::Warning(std::string("Crypto: ") + what + " replaced " + std::to_string(count) +
                     " invalid UTF-8 sequence(s)");
}

}  // namespace

std::string Utf8Bytes(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    size_t invalid = 0;
    for (size_t pos = 0; pos < text.size();) {
        const size_t start = pos;
        if (DecodeNext(text, pos) == INVALID) {
            out += "\xEF\xBF\xBD";  // U+FFFD REPLACEMENT CHARACTER
            ++invalid;
        } else {
            out.append(text.substr(start, pos - start));
        }
    }
    NoteInvalid(invalid, "UTF-8 encoding");
    return out;
}

std::string AsciiBytes(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    size_t invalid = 0;
    for (size_t pos = 0; pos < text.size();) {
        const char32_t code = DecodeNext(text, pos);
        if (code == INVALID) ++invalid;
        out.push_back(code < 0x80 ? static_cast<char>(code) : '?');
    }
    NoteInvalid(invalid, "ASCII encoding");
    return out;
}

std::u32string DecodeUtf8(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    for (size_t pos = 0; pos < text.size();) {
        const char32_t code = DecodeNext(text, pos);
        out += code == INVALID ? U'\uFFFD' : code;
    }
    return out;
}

}  // namespace Crypto
