#pragma once
#include <cstddef>
#include <string>
#include <string_view>

/// The request signature the game sends: MD5 over the decoded values followed by the shared key.
namespace Signature {

/// The bytes as lower-case hexadecimal digits, two per byte.
std::string Hex(const unsigned char* bytes, std::size_t size);

/// MD5 of the bytes as 32 lower-case hexadecimal digits.
std::string Md5Hex(std::string_view bytes);

/// True when `sent` is the signature of `signedText` + `key`. The comparison takes the same time
/// wherever the first difference is, so a caller cannot find the digest digit by digit.
bool Matches(std::string_view signedText, std::string_view key, std::string_view sent);

}  // namespace Signature
