/*
 * Builds the request signature and checks one: Matches appends the key to the text, hashes it with
 * Md5Hex, which spells its digest through Hex, and compares the result.
 */
#include "Signature.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

namespace Signature {

std::string Hex(const unsigned char* bytes, std::size_t size) {
    static constexpr char HEX[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(2 * size);
    for (std::size_t i = 0; i < size; ++i) {
        // High four bits first, so the byte 0xA3 becomes "a3".
        hex.push_back(HEX[bytes[i] >> 4]);
        hex.push_back(HEX[bytes[i] & 0x0F]);
    }
    return hex;
}

std::string Md5Hex(std::string_view bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    // A failed digest gives an empty text, which Matches refuses before it compares anything.
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &size, EVP_md5(), nullptr) != 1) return {};
    return Hex(digest, size);
}

bool Matches(std::string_view signedText, std::string_view key, std::string_view sent) {
    std::string text(signedText);
    text.append(key);
    const std::string expected = Md5Hex(text);
    // The length of a digest is no secret; only the digits are compared in constant time.
    if (expected.empty() || sent.size() != expected.size()) return false;
    return CRYPTO_memcmp(expected.data(), sent.data(), expected.size()) == 0;
}

}  // namespace Signature
