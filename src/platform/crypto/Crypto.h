#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// Hashing, ciphers and text encodings used by the preference store and the score server.
/// Byte strings are std::string (raw bytes, no terminator meaning).
namespace Crypto {

/// MD5 (RFC 1321) of the bytes, as 32 lower-case hexadecimal digits.
std::string Md5Hex(std::string_view bytes);

/// DES (FIPS 46-3) in CBC mode with PKCS #7 padding (1 to 8 bytes, a full block when aligned).
/// key and iv must be exactly 8 bytes; otherwise the result is empty / nullopt.
std::string DesCbcEncrypt(std::string_view plain, std::string_view key, std::string_view iv);
/// Inverse of DesCbcEncrypt. nullopt when the length is not a multiple of 8, or the padding is bad.
std::optional<std::string> DesCbcDecrypt(std::string_view cipher, std::string_view key, std::string_view iv);

/// Standard Base64 with padding and no line breaks.
std::string Base64Encode(std::string_view bytes);
/// nullopt when the text is not valid Base64 (whitespace is skipped).
std::optional<std::string> Base64Decode(std::string_view text);

/// UTF-8 bytes of a text. Our strings are UTF-8 already; invalid sequences become U+FFFD.
std::string Utf8Bytes(std::string_view text);
/// ASCII bytes of a UTF-8 text: each code point above 127, and each invalid sequence, becomes one '?'.
std::string AsciiBytes(std::string_view text);
/// Code points of a UTF-8 text; each ill-formed sequence becomes one U+FFFD.
std::u32string DecodeUtf8(std::string_view text);

}  // namespace Crypto
