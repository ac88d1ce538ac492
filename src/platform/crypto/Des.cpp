#include "platform/crypto/Crypto.h"

#include <nettle/cbc.h>
#include <nettle/des.h>

#include <array>
#include <cstring>

#include "platform/core/Log.h"

namespace Crypto {
namespace {

using Block = std::array<uint8_t, DES_BLOCK_SIZE>;

/// Adapters with nettle's exact cipher signature, so no function-pointer cast is needed.
void EncryptBlocks(const void* ctx, size_t length, uint8_t* dst, const uint8_t* src) {
    des_encrypt(static_cast<const des_ctx*>(ctx), length, dst, src);
}
void DecryptBlocks(const void* ctx, size_t length, uint8_t* dst, const uint8_t* src) {
    des_decrypt(static_cast<const des_ctx*>(ctx), length, dst, src);
}

/// Checks the sizes and prepares the key schedule and a private copy of the IV (cbc_* overwrites it).
bool Prepare(std::string_view key, std::string_view iv, const char* what, des_ctx& ctx, Block& ivCopy) {
    if (key.size() != DES_KEY_SIZE || iv.size() != DES_BLOCK_SIZE) {
        Log::Error(std::string("Crypto: ") + what + " needs an 8-byte key and IV, got " +
                   std::to_string(key.size()) + " and " + std::to_string(iv.size()) + " bytes");
        return false;
    }
    // des_set_key returns 0 for the few weak keys, but the schedule is still set up and usable;
    // other platforms accept them too, so only note it.
    if (des_set_key(&ctx, reinterpret_cast<const uint8_t*>(key.data())) == 0)
        Log::Warning(std::string("Crypto: ") + what + " with a weak DES key");
    std::memcpy(ivCopy.data(), iv.data(), DES_BLOCK_SIZE);
    return true;
}

}  // namespace

std::string DesCbcEncrypt(std::string_view plain, std::string_view key, std::string_view iv) {
    des_ctx ctx;
    Block ivCopy;
    if (!Prepare(key, iv, "DES encrypt", ctx, ivCopy)) return {};

    // PKCS #7: 1 to 8 pad bytes, each holding the pad length.
    const size_t pad = DES_BLOCK_SIZE - plain.size() % DES_BLOCK_SIZE;
    std::string buffer(plain);
    buffer.append(pad, static_cast<char>(pad));

    auto* bytes = reinterpret_cast<uint8_t*>(buffer.data());
    cbc_encrypt(&ctx, &EncryptBlocks, DES_BLOCK_SIZE, ivCopy.data(), buffer.size(), bytes, bytes);
    return buffer;
}

std::optional<std::string> DesCbcDecrypt(std::string_view cipher, std::string_view key, std::string_view iv) {
    des_ctx ctx;
    Block ivCopy;
    if (!Prepare(key, iv, "DES decrypt", ctx, ivCopy)) return std::nullopt;
    if (cipher.empty() || cipher.size() % DES_BLOCK_SIZE != 0) {
        Log::Warning("Crypto: DES decrypt of " + std::to_string(cipher.size()) +
                     " bytes, not a positive multiple of 8");
        return std::nullopt;
    }

    std::string buffer(cipher);
    auto* bytes = reinterpret_cast<uint8_t*>(buffer.data());
    cbc_decrypt(&ctx, &DecryptBlocks, DES_BLOCK_SIZE, ivCopy.data(), buffer.size(), bytes, bytes);

    const size_t pad = bytes[buffer.size() - 1];
    bool padOk = pad >= 1 && pad <= DES_BLOCK_SIZE;
    for (size_t i = 1; padOk && i <= pad; ++i) padOk = bytes[buffer.size() - i] == pad;
    if (!padOk) {
        Log::Warning("Crypto: DES decrypt found bad padding (wrong key or damaged data)");
        return std::nullopt;
    }
    buffer.resize(buffer.size() - pad);
    return buffer;
}

}  // namespace Crypto
