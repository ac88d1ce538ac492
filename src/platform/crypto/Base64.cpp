#include "platform/crypto/Crypto.h"

#include <nettle/base64.h>

#include "platform/core/Log.h"

namespace Crypto {

std::string Base64Encode(std::string_view bytes) {
    std::string text(BASE64_ENCODE_RAW_LENGTH(bytes.size()), '\0');
    base64_encode_raw(text.data(), bytes.size(), reinterpret_cast<const uint8_t*>(bytes.data()));
    return text;
}

std::optional<std::string> Base64Decode(std::string_view text) {
    base64_decode_ctx ctx;
    base64_decode_init(&ctx);
    std::string bytes(BASE64_DECODE_LENGTH(text.size()), '\0');
    size_t length = bytes.size();
    // nettle skips whitespace, rejects foreign characters and misplaced padding, and the final
    // call rejects a text that stops in the middle of a 4-character group.
    if (!base64_decode_update(&ctx, &length, reinterpret_cast<uint8_t*>(bytes.data()), text.size(), text.data()) ||
        !base64_decode_final(&ctx)) {
        Log::Warning("Crypto: invalid Base64 text of " + std::to_string(text.size()) + " characters");
        return std::nullopt;
    }
    bytes.resize(length);
    return bytes;
}

}  // namespace Crypto
