/*
 * Checks signatures, request parsing, settings, key loading and reply JSON by direct calls, with
 * no server running. Results are held against fixed values, and the JSON against what the library
 * itself writes. For ParseSettings and LoadKey an empty result means success, and LoadKey runs on
 * settings already parsed. The settings tests change the environment of the whole test process, so
 * they take back what they set.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "ScoreRequest.h"
#include "ScoreServer.h"
#include "ScoreStore.h"
#include "ServerSettings.h"
#include "Signature.h"

namespace {

TEST(SignatureTest, Md5KnownAnswers) {
    const std::pair<const char*, const char*> vectors[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a&b c/ü", "3c568fbc29acb6787d852caf04a03367"},
        // The first byte of this digest is below 16: the text keeps its leading zeros.
        {"device1097120Playerkey", "00615df0c117977c8b07bb2cac76ed1f"},
    };
    for (const auto& [text, digest] : vectors) EXPECT_EQ(Signature::Md5Hex(text), digest) << text;
}

TEST(SignatureTest, MatchesOnlyTheExactDigest) {
    const std::string digest = "00615df0c117977c8b07bb2cac76ed1f";
    EXPECT_TRUE(Signature::Matches("device1097120Player", "key", digest));
    // Empty, one digit short, one too long, upper case, first digit changed, last digit changed: a
    // comparison that stops early or ignores case would accept one of them.
    const std::string wrong[] = {"", "00615df0c117977c8b07bb2cac76ed1", digest + "0", "00615DF0C117977C8B07BB2CAC76ED1F",
                                 "10615df0c117977c8b07bb2cac76ed1f", "00615df0c117977c8b07bb2cac76ed1e"};
    for (const std::string& sent : wrong) EXPECT_FALSE(Signature::Matches("device1097120Player", "key", sent)) << sent;
    EXPECT_FALSE(Signature::Matches("device1097120Player", "key2", digest));
}

TEST(RequestTest, Utf8LengthCountsCodePointsAndRefusesBadText) {
    // Counts are of code points, not bytes: the two Chinese characters take 6 bytes and count 2.
    // The last case gives its length of 3 explicitly, because a string made from the bare literal
    // would end at the NUL.
    const std::pair<std::string, int> cases[] = {
        {"", 0},           {"Ann", 3},          {"Zoë", 3},           {"汉字", 2},
        {"😀x", 2},        {"a b", 3},          {"\xC3", -1},         {"\xC0\xAF", -1} /* overlong */,
        {"\xED\xA0\x80", -1} /* surrogate */,   {"\xF4\x90\x80\x80", -1} /* past U+10FFFF */,
        {"a\tb", -1},      {"a\x7F", -1},       {"\xC2\x85", -1} /* C1 control */,
        {std::string("a\0b", 3), -1},
    };
    for (const auto& [text, length] : cases) EXPECT_EQ(Utf8Length(text), length) << text;
}

TEST(RequestTest, ParsesASignedScoreSubmission) {
    const std::string key = "k";
    const std::string DEVICE = "0123456789abcdef0123456789abcdef";
    // The hash is made over the score as sent, 0042, not over the number 42 it is parsed to; the k
    // at the end is the key.
    const std::multimap<std::string, std::string> query = {
        {"device_id", DEVICE}, {"score", "0042"}, {"player_name", "A&B"}, {"hash", Signature::Md5Hex(DEVICE + "0042A&Bk")}};
    RequestError error;
    const auto request = ParseScoreRequest(ScoreRequest::Kind::AddScore, query, {key}, {}, error);
    ASSERT_TRUE(request) << error.reason;
    EXPECT_EQ(request->score, 42);
    EXPECT_EQ(request->playerName, "A&B");
    EXPECT_EQ(request->deviceId, DEVICE);
    EXPECT_EQ(request->mode, 0);
}

TEST(SettingsTest, OptionsOverEnvironmentOverDefaults) {
    setenv("POLYGEM_SCORES_PORT", "9000", 1);
    setenv("POLYGEM_SCORES_TOP", "7", 1);
    ServerSettings settings;
    EXPECT_FALSE(ParseSettings({"--port", "9100", "--data-dir=/tmp/x", "--base-path", "scores"}, settings));
    EXPECT_EQ(settings.port, 9100);
    EXPECT_EQ(settings.topCount, 7);
    EXPECT_EQ(settings.basePath, "/scores/");
    EXPECT_EQ(settings.keyFile, "/tmp/x/key");
    EXPECT_EQ(settings.SqlitePath(), "/tmp/x/scores.sqlite3");
    // Removed before the next settings are parsed, which would otherwise take these values as
    // their defaults.
    unsetenv("POLYGEM_SCORES_PORT");
    unsetenv("POLYGEM_SCORES_TOP");

    // A port above 65535, a negative count, a key on the command line, an option without its
    // value, and a certificate without its key file.
    const std::vector<std::string> refused[] = {
        {"--port", "70000"}, {"--top", "-1"}, {"--key", "secret"}, {"--threads"}, {"--cert", "a.pem"}};
    for (const auto& args : refused) {
        ServerSettings other;
        EXPECT_TRUE(ParseSettings(args, other)) << args[0];
    }
    ServerSettings postgres;
    EXPECT_FALSE(ParseSettings({"--database", "host=/tmp dbname=scores"}, postgres));
    EXPECT_TRUE(postgres.UsesPostgres());
}

TEST(SettingsTest, TheBrowserKeyIsOptionalSeparateAndOnlyForAPagesOrigin) {
    const std::string folder = std::filesystem::temp_directory_path() / ("polygem-keys-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    std::ofstream(folder + "/key") << "app-key\n";
    const auto load = [&folder](const std::vector<std::string>& args, ServerSettings& settings) {
        EXPECT_FALSE(ParseSettings(args, settings));
        return LoadKey(settings);
    };
    ServerSettings none;
    EXPECT_FALSE(load({"--data-dir", folder}, none));
    EXPECT_EQ(none.key, "app-key");
    EXPECT_EQ(none.webKey, "");

    std::ofstream(folder + "/web-key") << "page-key\r\n";
    ServerSettings fromFile;
    EXPECT_FALSE(load({"--data-dir", folder, "--cors-origin", "https://play.example"}, fromFile));
    EXPECT_EQ(fromFile.webKey, "page-key");

    // No page may read the replies: the browser key is not taken.
    ServerSettings noOrigin;
    // The web-key file from the step before is still there, so only the lack of an origin can
    // leave the key empty.
    EXPECT_FALSE(load({"--data-dir", folder}, noOrigin));
    EXPECT_EQ(noOrigin.webKey, "");

    // The file still holds page-key, so the refusal also shows that the environment wins over the
    // file: with the file's key the two would differ and loading would succeed.
    setenv("POLYGEM_SCORES_WEB_KEY", "app-key", 1);
    ServerSettings same;
    const auto sameKey = load({"--data-dir", folder, "--cors-origin", "*"}, same);
    // Removed before the ASSERT, which may leave the test early and would then pass the variable
    // on to later tests.
    unsetenv("POLYGEM_SCORES_WEB_KEY");
    ASSERT_TRUE(sameKey);
    EXPECT_EQ(sameKey->find("app-key"), std::string::npos) << "a key in the message";
    EXPECT_EQ(same.webKey, "");
    std::filesystem::remove_all(folder);
}

}  // namespace

TEST(ReplyTest, TheStandingIsWrittenByteForByteAsNlohmannJsonWritesIt) {
    Standing standing;
    standing.score = 300;
    standing.rank = 3;
    const std::string names[] = {"Bea", "A\"B\\C", "tab\there\n", std::string("\x01\x1f\x7f", 3), "Zoë 汉字 😀", "bad \xC3(",
                                 "\xED\xA0\x80 surrogate"};
    int64_t rank = 1;
    auto rows = std::make_shared<std::vector<RankedPlayer>>();
    // Values in braces are evaluated from left to right, so the increment comes last: the first
    // row is id-1 with score 999 and rank 1.
    for (const std::string& name : names) rows->push_back({"id-" + std::to_string(rank), name, 1000 - rank, rank++});
    standing.top = TopEntries(rows);
    const auto idOf = [](const std::string& id) { return id == "id-2" ? id : "p" + id; };
    for (const int mode : {0, 9}) {
        nlohmann::json top = nlohmann::json::array();
        for (const RankedPlayer& player : standing.top) {
            top.push_back({{"player_name", player.name}, {"score", player.score},        {"avt", 0},
                           {"rank", player.rank},        {"current_position", player.rank}, {"idplayer", idOf(player.deviceId)}});
        }
        nlohmann::json reply = {{"score", standing.score},  {"current_position", standing.rank},
                                {"avt", 0},                 {"pre_player", std::move(top)},
                                {"around_player", nlohmann::json::array()}, {"idplayer", "id-2"}};
        if (mode != 0) reply["mode"] = mode;
        // nlohmann::json sorts its keys, so StandingJson has to write them in alphabetical order,
        // with mode between idplayer and pre_player when it is not 0. The arguments ask for no
        // spaces, leave valid non-ASCII text unescaped and put U+FFFD in place of broken UTF-8,
        // where the default would throw.
        EXPECT_EQ(StandingJson(standing, "id-2", mode, idOf), reply.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    }
}
