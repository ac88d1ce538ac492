/*
 * Hashes the bytes in one pass through nettle, then spells the 16-byte digest as hexadecimal text,
 * high half of each byte first.
 */
#include "platform/crypto/Crypto.h"

#include <nettle/md5.h>

namespace Crypto {

std::string Md5Hex(std::string_view bytes) {
    md5_ctx ctx;
    md5_init(&ctx);
    md5_update(&ctx, bytes.size(), reinterpret_cast<const uint8_t*>(bytes.data()));
    uint8_t digest[MD5_DIGEST_SIZE];
    md5_digest(&ctx, sizeof digest, digest);

    static constexpr char HEX[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(2 * MD5_DIGEST_SIZE);
    for (uint8_t byte : digest) {
        // For example, byte 0x3A gives '3', then 'a'.
        hex.push_back(HEX[byte >> 4]);
        hex.push_back(HEX[byte & 0x0F]);
    }
    return hex;
}

}  // namespace Crypto
