#include "platform/crypto/Crypto.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "support/LogCapture.h"
#include "support/OnPath.h"

namespace {

using namespace std::string_literals;

/// Key and IV of the score server and the preference store ("12345678"), as callers pass them.
const std::string KEY = "12345678";

std::string Hex(std::string_view bytes) {
    std::ostringstream out;
    for (unsigned char c : bytes) out << "0123456789abcdef"[c >> 4] << "0123456789abcdef"[c & 15];
    return out.str();
}

TEST(CryptoTest, Md5KnownAnswers) {
    const struct {
        std::string input, hex;
    } cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"a&b c/\xC3\xBC", "3c568fbc29acb6787d852caf04a03367"},
        {"The quick brown fox jumps over the lazy dog", "9e107d9d372bb6826bd81d3542a419d6"},
        {"\0\xFF"s, "d07d34efac6328007ad67c7e0a985e00"},  // bytes, not a C string
    };
    for (const auto& c : cases) EXPECT_EQ(Crypto::Md5Hex(c.input), c.hex) << Hex(c.input);
}

/// Made once with the OpenSSL command line:
/// printf %s PLAIN | openssl enc -des-cbc -K KEYHEX -iv IVHEX -base64 -A -provider legacy -provider default
struct DesFixture {
    std::string plain, key, iv, base64;
};
const DesFixture DES_FIXTURES[] = {
    {"", KEY, KEY, "RDHMAmeVSGY="},                    // a whole block of padding
    {"hello", KEY, KEY, "sxqYZRqwq+Q="},
    {"12345678", KEY, KEY, "PXWVqYv/gJ1e7qlmi0f0pQ=="},  // aligned: a full pad block follows
    {"a&b c/\xC3\xBC", KEY, KEY, "zoZyvxMhw0PFr9gEr4na/A=="},
    {"The quick brown fox jumps over the lazy dog", KEY, KEY,
     "o2KnpBGw3w8QXBeNFGQB8JKsTEOhXm9d58IbXw6guWVZbhUnG4WcUEQpGbIah9wy"},
    // Key and IV differ, so mixing them up shows.
    {"hello", "polygem!", "abcdefgh", "EtBt261c4zU="},
    {"12345678", "polygem!", "abcdefgh", "8/Y2wn+6ibEdj3JHy0Bk5g=="},
};

TEST(CryptoTest, DesCbcMatchesOpenSslFixtures) {
    for (const auto& f : DES_FIXTURES) {
        SCOPED_TRACE(f.plain + " / " + f.key + " / " + f.iv);
        EXPECT_EQ(Crypto::Base64Encode(Crypto::DesCbcEncrypt(f.plain, f.key, f.iv)), f.base64);
        const auto cipher = Crypto::Base64Decode(f.base64);
        ASSERT_TRUE(cipher.has_value());
        EXPECT_EQ(Crypto::DesCbcDecrypt(*cipher, f.key, f.iv), f.plain);
    }
}

TEST(CryptoTest, DesCbcRoundTripsEveryLengthAndByte) {
    std::string allBytes;
    for (int b = 0; b < 256; ++b) allBytes.push_back(static_cast<char>(b));
    for (size_t length = 0; length <= allBytes.size(); ++length) {
        const std::string plain = allBytes.substr(0, length);
        const std::string cipher = Crypto::DesCbcEncrypt(plain, KEY, KEY);
        ASSERT_EQ(cipher.size(), (length / 8 + 1) * 8) << length;
        ASSERT_EQ(Crypto::DesCbcDecrypt(cipher, KEY, KEY), plain) << length;
    }
}

TEST(CryptoTest, DesCbcChecksEveryPadByte) {
    // Enciphering 8 chosen bytes and keeping only the first cipher block gives a message whose
    // deciphered last block is exactly those bytes, so each case sets the padding seen on decrypt.
    const struct {
        std::string lastBlock;
        std::optional<std::string> plain;
    } cases[] = {
        {"abcdefg\x01", "abcdefg"},
        {"a\x07\x07\x07\x07\x07\x07\x07", "a"},
        {"\x08\x08\x08\x08\x08\x08\x08\x08", ""},
        {"abcdefg\x00"s, std::nullopt},                      // pad length 0
        {"abcdefg\x09", std::nullopt},                       // longer than a block
        {"abcdef\x01\x02", std::nullopt},                    // only the last byte is right
        {"a\x06\x07\x07\x07\x07\x07\x07", std::nullopt},     // the first pad byte is wrong
        {"\x07\x08\x08\x08\x08\x08\x08\x08", std::nullopt},  // the first of eight is wrong
    };
    LogCapture log;
    for (const auto& c : cases) {
        SCOPED_TRACE(Hex(c.lastBlock));
        const std::string oneBlock = Crypto::DesCbcEncrypt(c.lastBlock, KEY, KEY).substr(0, 8);
        EXPECT_EQ(Crypto::DesCbcDecrypt(oneBlock, KEY, KEY), c.plain);
        EXPECT_EQ(log.Take().size(), c.plain ? 0u : 1u) << "a rejected message logs one line";
    }
}

TEST(CryptoTest, DesCbcRejectsBadSizesWithALogLine) {
    const std::string cipher = Crypto::DesCbcEncrypt("hello", KEY, KEY);
    const struct {
        std::string cipher, key, iv;
    } decrypts[] = {
        {"", KEY, KEY},
        {cipher.substr(0, 7), KEY, KEY},
        {cipher + "x", KEY, KEY},
        {cipher, "1234567", KEY},
        {cipher, KEY, "123456789"},
    };
    LogCapture log;
    for (const auto& d : decrypts) {
        EXPECT_EQ(Crypto::DesCbcDecrypt(d.cipher, d.key, d.iv), std::nullopt) << d.cipher.size() << " " << d.key;
        EXPECT_EQ(log.Take().size(), 1u);
    }
    EXPECT_EQ(Crypto::DesCbcEncrypt("hello", "", KEY), "");
    EXPECT_EQ(Crypto::DesCbcEncrypt("hello", KEY, "1234567890"), "");
    EXPECT_EQ(log.Take().size(), 2u);
}

TEST(CryptoTest, Base64EncodesAndDecodes) {
    // RFC 4648 test vectors.
    const std::pair<std::string, std::string> vectors[] = {
        {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}, {"\0\xFF\xFE"s, "AP/+"},
    };
    for (const auto& [bytes, text] : vectors) {
        EXPECT_EQ(Crypto::Base64Encode(bytes), text);
        EXPECT_EQ(Crypto::Base64Decode(text), bytes) << text;
    }
    EXPECT_EQ(Crypto::Base64Decode(" Zm9v\r\nYmFy\t"), "foobar") << "whitespace is skipped";
}

TEST(CryptoTest, Base64RejectsMalformedText) {
    LogCapture log;
    for (const char* text : {"Zm9", "Z", "Zm9v!", "Zm9v-_", "Zm=9", "=Zm9", "Zg===", "Zm9vYg="}) {
        EXPECT_EQ(Crypto::Base64Decode(text), std::nullopt) << text;
        EXPECT_EQ(log.Take().size(), 1u) << text;
    }
}

TEST(CryptoTest, TextEncodings) {
    const struct {
        std::string text, utf8, ascii;
    } cases[] = {
        {"plain ASCII ~", "plain ASCII ~", "plain ASCII ~"},
        {"\xC3\xBC\xE2\x82\xAC" "a", "\xC3\xBC\xE2\x82\xAC" "a", "??a"},  // ü € a
        {"\xF0\x9F\x98\x80!", "\xF0\x9F\x98\x80!", "?!"},                // one code point, four bytes
        {"a\0b"s, "a\0b"s, "a\0b"s},
        // Each maximal ill-formed subpart becomes one U+FFFD (one '?').
        {"\xFF", "\xEF\xBF\xBD", "?"},
        {"\xE2\x82" "a", "\xEF\xBF\xBD" "a", "?a"},                       // truncated €
        {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD", "??"},                   // overlong '/'
        {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD", "???"},  // a UTF-16 surrogate
        {"\xF4\x90\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD", "????"},  // above U+10FFFF
        {"\xF0\x9F\x98", "\xEF\xBF\xBD", "?"},                            // truncated at the end
    };
    LogCapture log;
    for (const auto& c : cases) {
        EXPECT_EQ(Hex(Crypto::Utf8Bytes(c.text)), Hex(c.utf8)) << Hex(c.text);
        EXPECT_EQ(Crypto::AsciiBytes(c.text), c.ascii) << Hex(c.text);
    }
}

// --- Interoperability with the OpenSSL command line, when it is installed ---

/// Deciphers our Base64 text with `openssl enc -d`; nullopt when the command fails.
std::optional<std::string> OpenSslDecrypt(const std::string& base64, const std::string& key, const std::string& iv) {
    const std::string file = testing::TempDir() + "polygem_des_" + std::to_string(getpid()) + ".b64";
    std::ofstream(file, std::ios::binary) << base64;
    const std::string command = "openssl enc -d -des-cbc -K " + Hex(key) + " -iv " + Hex(iv) +
                                " -base64 -A -provider legacy -provider default -in '" + file + "' 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return std::nullopt;
    std::string output;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
    const int status = pclose(pipe);
    std::remove(file.c_str());
    if (status != 0) return std::nullopt;
    return output;
}

TEST(CryptoTest, OpenSslDeciphersOurOutput) {
    if (!OnPath("openssl")) GTEST_SKIP() << "openssl is not on PATH";
    if (OpenSslDecrypt(DES_FIXTURES[1].base64, KEY, KEY) != "hello")
        GTEST_SKIP() << "this openssl cannot decipher DES (legacy provider missing?)";

    std::string binary;
    for (int b = 255; b >= 0; b -= 7) binary.push_back(static_cast<char>(b));
    const std::pair<std::string, std::string> keys[] = {{KEY, KEY}, {"polygem!", "\x00\x01\x02\x03\x04\x05\x06\x07"s}};
    for (const auto& [key, iv] : keys) {
        for (const std::string& plain : {""s, "12345678"s, "score=1250&name=J\xC3\xBCrgen"s, binary}) {
            const std::string base64 = Crypto::Base64Encode(Crypto::DesCbcEncrypt(plain, key, iv));
            EXPECT_EQ(OpenSslDecrypt(base64, key, iv), plain) << base64;
        }
    }
}

}  // namespace
