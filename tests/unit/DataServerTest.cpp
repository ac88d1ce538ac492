// The score server client's wire format and the reading of its replies.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>

#include "online/DataServer.h"
#include "online/LeaderBoardData.h"
#include "screens/HiScore.h"
#include "screens/LeaderBoard.h"
#include "support/LogCapture.h"

namespace {

// The expected digests in the signature and address tests were made over this exact id and key, so
// changing either constant means computing those digests again.
const std::string DEVICE = "4e509bcb37cc139fe4bf5fb34d586a4a";
const std::string KEY = "00112233445566778899aabbccddeeff";

// The signed text is plain concatenation with no separators: device id, score in decimal, raw
// name, key for a new score, and device id, name, key for a rename. The last two digests return as
// the hash values in the address test, which ties the digest function to the address builders.
TEST(DataServerTest, SignaturesAreMd5HexOfTheUnencodedValuesWithTheKeyLast) {
    // Expected digests made with Python's hashlib.
    const struct {
        std::string text, digest;
    } cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a&b c/\xC3\xBC", "3c568fbc29acb6787d852caf04a03367"},
        {"Player132", "005d5d8d1657044605c69c5db7c4cdb0"},  // first byte 0: still 32 digits
        {DEVICE + "120" + "a&b=c+d \xC3\xA9" + KEY, "b1b2fe54d5edf38a0702c1a4b399c376"},
        {DEVICE + "Zo\xC3\xAB" + KEY, "be284179a9fd7b9f8de7c001fbdf340a"},
    };
    for (const auto& c : cases) EXPECT_EQ(DataServer::Md5Sum(c.text), c.digest) << c.text;
}

// SERVER and key are static members shared by the whole test process, so this test sets them first
// and clears them last. Its checks are all EXPECT, because a failing ASSERT would return early and
// leave the values set for later tests.
TEST(DataServerTest, AddressesEncodeEveryValueAndSendNoKey) {
    DataServer::SERVER = "https://scores.example.org/api/";
    DataServer::key = KEY;
    // Left raw, the name's & and = would split the query and its + could be read back as a space.
    // The address carries the percent-encoded name, while the hash still matches the digest of the
    // unencoded one.
    const std::string addcol = DataServer::AddColUrl(DEVICE, 120, "a&b=c+d \xC3\xA9");
    EXPECT_EQ(addcol, "https://scores.example.org/api/addcol?device_id=" + DEVICE +
                          "&score=120&player_name=a%26b%3Dc%2Bd%20%C3%A9&hash=b1b2fe54d5edf38a0702c1a4b399c376");
    const std::string update = DataServer::UpdateNameUrl(DEVICE, "Zo\xC3\xAB");
    EXPECT_EQ(update, "https://scores.example.org/api/updatename?device_id=" + DEVICE +
                          "&player_name=Zo%C3%AB&hash=be284179a9fd7b9f8de7c001fbdf340a");
    // The key takes part only through the digest and must not appear as text in either address.
    for (const std::string& url : {addcol, update}) EXPECT_EQ(url.find(KEY), std::string::npos);
    // The mode follows the signature and is not signed: the signed text stays the documented one.
    EXPECT_EQ(DataServer::AddColUrl(DEVICE, 120, "a&b=c+d \xC3\xA9", 11), addcol + "&mode=11");
    EXPECT_EQ(DataServer::UpdateNameUrl(DEVICE, "Zo\xC3\xAB", 9), update + "&mode=9");

    EXPECT_EQ(DataServer::Masked(addcol), "https://scores.example.org/api/addcol?device_id=" + DEVICE +
                                              "&score=120&player_name=a%26b%3Dc%2Bd%20%C3%A9&hash=********");
    // Both repeated hash parameters are masked, and one-character values grow to eight asterisks,
    // so the mask does not show the length. The hash%3D3 part stays, since its encoded equals sign
    // makes it the value of b and not a parameter.
    EXPECT_EQ(DataServer::Masked("https://h/x?hash=1&hash=2&b=hash%3D3"), "https://h/x?hash=********&hash=********&b=hash%3D3");
    DataServer::SERVER.clear();
    DataServer::key.clear();
}

// The scheme is compared without regard to case. A leading space is not trimmed away, and a scheme
// with no host after it is refused.
TEST(DataServerTest, OnlyHttpsAddressesAreUsed) {
    const std::pair<std::string, bool> cases[] = {
        {"https://scores.example.org/api/", true}, {"HTTPS://scores.example.org/", true},
        {"http://scores.example.org/api/", false}, {"ftp://scores.example.org/", false},
        {"scores.example.org/api/", false},        {" https://scores.example.org/", false},
        {"https://", false},                       {"", false},
    };
    for (const auto& [base, secure] : cases) EXPECT_EQ(DataServer::IsSecureAddress(base), secure) << base;
}

TEST(DataServerTest, TheReplysModeIsAWholeNumberOrNone) {
    // The closing brace is left off so that each case can splice its member in before the loop
    // adds the brace.
    const std::string head = R"({"score":5,"current_position":1,"pre_player":[])";
    const struct {
        std::string member;
        // Text, fractions, null and numbers too large for an int all read as no mode, whereas the
        // same faults in score refuse the whole reply.
        std::optional<int> mode;
    } cases[] = {{"", std::nullopt},
                 {R"(,"mode":11)", 11},
                 {R"(,"mode":"11")", std::nullopt},
                 {R"(,"mode":11.5)", std::nullopt},
                 {R"(,"mode":null)", std::nullopt},
                 {R"(,"mode":99999999999)", std::nullopt}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.member);
        const auto data = LeaderBoardData::Read(head + c.member + "}");
        ASSERT_TRUE(data) << "a mode never refuses the reply";
        EXPECT_EQ(data->mode, c.mode);
    }
}

// Score, current_position and pre_player are required and type-checked. Each bad case is meant to
// break one rule: 4294967296 is 2 to the 32nd, and the huge body is well-formed JSON with over two
// million bytes of padding, so only its size can refuse it.
TEST(DataServerTest, RepliesAreReadOnlyWhenTheyAreTheRecord) {
    const std::string entry = R"({"player_name":"Ann","score":900,"idplayer":"d1"})";
    const struct {
        const char* name;
        std::string text;
        bool ok;
    } cases[] = {
        {"the record", R"({"score":500,"current_position":3,"avt":0,"pre_player":[)" + entry + R"(],"idplayer":"me"})", true},
        {"unused fields absent or odd", R"({"score":5,"current_position":1,"pre_player":[],"around_player":7})", true},
        {"an entry without idplayer", R"({"score":5,"current_position":1,"pre_player":[{"player_name":"A","score":1}]})", true},
        {"empty", "", false},
        {"not JSON", "<html>Bad gateway</html>", false},
        {"a list", "[1,2]", false},
        {"no pre_player", R"({"score":500,"current_position":3})", false},
        {"pre_player not a list", R"({"score":500,"current_position":3,"pre_player":{}})", false},
        {"score as text", R"({"score":"500","current_position":3,"pre_player":[]})", false},
        {"score with a fraction", R"({"score":500.5,"current_position":3,"pre_player":[]})", false},
        {"score beyond 32 bits", R"({"score":4294967296,"current_position":3,"pre_player":[]})", false},
        {"rank missing", R"({"score":500,"pre_player":[]})", false},
        {"a name that is a number", R"({"score":5,"current_position":1,"pre_player":[{"player_name":7,"score":1}]})", false},
        {"an entry that is text", R"({"score":5,"current_position":1,"pre_player":["Ann"]})", false},
        {"a rank as text", R"({"score":5,"current_position":1,"pre_player":[{"player_name":"A","score":1,"rank":"1"}]})", false},
        {"idplayer as a number", R"({"score":5,"current_position":1,"pre_player":[],"idplayer":12})", false},
        {"a name of raw bytes", "{\"score\":5,\"current_position\":1,\"pre_player\":[{\"player_name\":\"\xFF\xFE\",\"score\":1}]}", false},
        {"a huge body", R"({"score":5,"current_position":1,"pre_player":[],"pad":")" + std::string(2 << 20, 'x') + "\"}", false},
    };
    LogCapture log;
    // The count is checked per case, so every Take must return only the lines logged since the
    // previous one.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto data = LeaderBoardData::Read(c.text);
        EXPECT_EQ(data.has_value(), c.ok);
        EXPECT_EQ(log.Take().size(), c.ok ? 0u : 1u) << "a refused reply says why in one line";
    }
    // This relies on the complete record staying the first row of the table.
    const auto data = LeaderBoardData::Read(cases[0].text);
    ASSERT_TRUE(data);
    EXPECT_EQ(data->score, 500);
    EXPECT_EQ(data->current_position, 3);
    EXPECT_EQ(data->idplayer, "me");
    // The size is asserted before indexing, because reading element 0 of an empty list would be
    // undefined.
    ASSERT_EQ(data->pre_player.size(), 1u);
    EXPECT_EQ(data->pre_player[0].player_name, "Ann");
    EXPECT_EQ(data->pre_player[0].score, 900);
    EXPECT_EQ(data->pre_player[0].idplayer, "d1");
}

// Surplus entries are dropped and the reply is still accepted. The text is about 150,000 bytes,
// far below the body refused for its size above.
TEST(DataServerTest, ThousandsOfEntriesAreCutToWhatCanBeShown) {
    std::string text = R"({"score":5,"current_position":1,"pre_player":[)";
    // Index 0 counts as false, so the first entry gets no comma before it and the list stays valid
    // JSON.
    for (int i = 0; i < 5000; ++i) text += std::string(i ? "," : "") + R"({"player_name":"P","score":1})";
    text += "]}";
    const auto data = LeaderBoardData::Read(text);
    ASSERT_TRUE(data);
    EXPECT_EQ(data->pre_player.size(), LeaderBoardData::MAX_ENTRIES);
}

// Each control character becomes one space, with no merging of neighbours. Malformed UTF-8 is
// replaced byte by byte: the cut-off pair E6 97 gives two spaces, which with the real one makes
// three at the end. Thirty letters are cut to 24 plus an ellipsis, and markup passes through
// unchanged.
TEST(DataServerTest, NamesAreDrawnAsPlainTextOfBoundedLength) {
    const struct {
        std::string name, shown;
    } cases[] = {
        {"Zo\xC3\xAB \xE6\x97\xA5\xE6\x9C\xAC", "Zo\xC3\xAB \xE6\x97\xA5\xE6\x9C\xAC"},
        {"two\nlines\tand\x01" + std::string(1, '\0') + "nul", "two lines and  nul"},
        {"broken \xC3 and \xFF bytes \xE6\x97", "broken   and   bytes   "},
        {std::string(30, 'W'), std::string(24, 'W') + "\xE2\x80\xA6"},
        {"<b>&amp;</b>", "<b>&amp;</b>"},
    };
    for (const auto& c : cases) EXPECT_EQ(HiScore::DisplayName(c.name), c.shown) << c.name;
}

// The result is neither bytes nor code points: three Japanese characters take nine bytes but count
// 3, while one emoji takes four bytes and counts 2.
TEST(DataServerTest, NameLengthCountsUtf16CodeUnits) {
    const std::pair<std::string, int> cases[] = {
        {"", 0}, {"ab", 2}, {"a b", 3}, {"\xC3\xA9\xC3\xA9", 2}, {"\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E", 3},
        {"\xF0\x9F\x98\x80", 2},  // one emoji is a surrogate pair
    };
    for (const auto& [name, units] : cases) EXPECT_EQ(LeaderBoard::Utf16Length(name), units) << name;
}

}  // namespace
