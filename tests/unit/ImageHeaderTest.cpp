// Image sizes from file headers alone: PNG and JPEG read, every damaged or unknown header
// refused instead of giving a wrong size.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/render/ImageHeader.h"

namespace {

// Takes ints so that values above 127, such as 0xFF, can stand in the braces without a narrowing
// error. Bytes are appended one at a time, so zeros are kept rather than ending the string.
std::string Bytes(std::initializer_list<int> bytes) {
    std::string s;
    for (int b : bytes) s += static_cast<char>(b);
    return s;
}
// High byte first, as both formats store numbers; 720 gives 0x02, 0xD0.
std::string Be16(int v) { return Bytes({v >> 8 & 255, v & 255}); }
/// A segment: marker, length (counting itself) and payload.
std::string Segment(int marker, const std::string& payload) {
    // The length counts its own two bytes but not the marker: the 15-byte payload of a frame
    // header is written as 17.
    return Bytes({0xFF, marker}) + Be16(static_cast<int>(payload.size()) + 2) + payload;
}
/// A frame header (SOFn) of an 8-bit picture with three components.
std::string Frame(int marker, int w, int h) {
    // The file order is height before width, the reverse of the parameters. A parser that swapped
    // them would fail on 720 x 1600.
    return Segment(marker, Bytes({8}) + Be16(h) + Be16(w) + Bytes({3, 1, 0x11, 0, 2, 0x11, 1, 3, 0x11, 1}));
}
const std::string SOI = Bytes({0xFF, 0xD8});
// The explicit count of 5 keeps the zero after the letters; a plain literal would stop before it.
const std::string JFIF = Segment(0xE0, std::string("JFIF\0", 5) + Bytes({1, 1, 0, 0, 1, 0, 1, 0, 0}));
const std::string DQT = Segment(0xDB, std::string(65, '\x01'));
const std::string DHT = Segment(0xC4, std::string(30, '\x00'));  // in the SOF range, but no frame
const std::string SOS = Segment(0xDA, Bytes({1, 1, 0, 0, 63, 0}));

std::string Png(long w, long h) {
    auto be32 = [](long v) { return Bytes({static_cast<int>(v >> 24 & 255), static_cast<int>(v >> 16 & 255), static_cast<int>(v >> 8 & 255), static_cast<int>(v & 255)}); };
    // The 13 bytes of IHDR are two 4-byte sizes and five more. The result ends there, 29 bytes in,
    // without a checksum, so a size must be found without one.
    return std::string("\x89PNG\r\n\x1a\n", 8) + be32(13) + "IHDR" + be32(w) + be32(h) + Bytes({8, 6, 0, 0, 0});
}

TEST(ImageHeader, SizesComeFromPngAndJpegHeadersAndDamagedOnesAreRefused) {
    struct Case {
        const char* what;
        std::string head;
        std::optional<ImageHeader::Size> size;
    };
    const std::string bigExif = Segment(0xE1, "Exif" + std::string(60000, 'x'));
    // The cuts fall inside needed data. 20 bytes of PNG hold the width but not the height; 8 bytes
    // of JPEG end after the first height byte; 30 bytes end inside DQT, which starts at offset 20.
    const Case cases[] = {
        {"PNG", Png(720, 1600), ImageHeader::Size{720, 1600}},
        {"PNG of zero width", Png(0, 10), std::nullopt},
        {"PNG larger than any sprite", Png(70000, 10), std::nullopt},
        {"PNG cut inside IHDR", Png(720, 1600).substr(0, 20), std::nullopt},
        {"baseline JPEG", SOI + JFIF + DQT + Frame(0xC0, 720, 1600) + DHT + SOS, ImageHeader::Size{720, 1600}},
        {"progressive JPEG after DHT", SOI + JFIF + DHT + Frame(0xC2, 33, 7) + SOS, ImageHeader::Size{33, 7}},
        {"JPEG with a long EXIF block and fill bytes", SOI + bigExif + Bytes({0xFF, 0xFF}) + Frame(0xC1, 1, 2), ImageHeader::Size{1, 2}},
        {"JPEG whose scan comes before any frame", SOI + JFIF + SOS + Frame(0xC0, 5, 5), std::nullopt},
        {"JPEG with its height left to a later marker", SOI + Frame(0xC0, 64, 0), std::nullopt},
        {"JPEG cut inside its frame header", (SOI + Frame(0xC0, 8, 8)).substr(0, 8), std::nullopt},
        {"JPEG cut inside a segment", (SOI + JFIF + DQT).substr(0, 30), std::nullopt},
        {"JPEG with a segment length below 2", SOI + Bytes({0xFF, 0xE0, 0, 1}) + Frame(0xC0, 8, 8), std::nullopt},
        {"JPEG whose segments lose step", SOI + JFIF + "garbage" + Frame(0xC0, 8, 8), std::nullopt},
        {"JPEG that ends at once", SOI + Bytes({0xFF, 0xD9}), std::nullopt},
        {"text", "not an image at all", std::nullopt},
        {"nothing", "", std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<ImageHeader::Size> got = ImageHeader::ParseSize(c.head);
        // Stops on a mismatch, so a size that was parsed can be compared with an expected one that
        // exists.
        ASSERT_EQ(got.has_value(), c.size.has_value()) << c.what;
        if (got) {
            EXPECT_EQ(got->width, c.size->width) << c.what;
            EXPECT_EQ(got->height, c.size->height) << c.what;
        }
    }
}

}  // namespace
