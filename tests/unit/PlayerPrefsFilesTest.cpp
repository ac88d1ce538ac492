// The preference store on disk: the enciphered variant, damaged files, failed writes, the
// inspection report, and interoperability with the OpenSSL command line.
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "PlayerPrefsTestSupport.h"
#include "platform/io/Json.h"
#include "store/PlayerPrefsReport.h"

namespace {

using Utilities::PlayerPrefs;

// Text that does not parse gives a default Json::Value instead of an empty optional, so a mistake
// in an expected literal shows up as a failed comparison with the report rather than as a missing
// value.
Json::Value ParseOrNull(const char* text) { return Json::Parse(text).value_or(Json::Value()); }

/// EXAMPLE enciphered once with
/// `openssl enc -des-cbc -K 5473743161623132 -iv 5473743161623132 -base64 -A -provider legacy -provider default`.
constexpr const char* EXAMPLE_ENCIPHERED_BY_OPENSSL =
    "BdZNKlePSi54E4YOrnPYg9C0mcNHm8ew0eanIDzO5N9P/tfK91Q8PDBtxufKuxxE12yE4U9tWmtVL/7/6/Nuqi353nJmgrhpYPvcttLHCBcAVZx2"
    "Ki+/Hf+7ChVihax+cU318RVtZ/cXriONnr9MGQ==";

// Three runs of the game, separated by Reload(), pass one best score from the enciphered file to
// the plain one. The value goes from 2480 to 2481 on the way, so a stale file left behind by the
// switch would be noticed at the next load.
TEST_F(PlayerPrefsTest, SecurityModeSwitchesTheVariantOnDiskBothWays) {
    PlayerPrefs::SetInt("BEST", 2480);
    // The mode is turned on after the value was set and still governs it: what counts is the mode
    // at the time of Flush.
    PlayerPrefs::EnableEncryption(true);
    PlayerPrefs::Flush();
    EXPECT_TRUE(folder.Has("AdvancedPlayerPrefs.txt"));
    EXPECT_FALSE(folder.Has("PlayerPrefs.txt"));
    EXPECT_EQ(folder.Read("AdvancedPlayerPrefs.txt")->find("BEST"), std::string::npos);

    // Dropping the table from memory forces the next call to read the disk. It also turns security
    // mode off again, which the second Flush below relies on.
    Reload();
    EXPECT_TRUE(PlayerPrefs::WasReadPlayerPrefsFileEncrypted());
    EXPECT_EQ(PlayerPrefs::GetInt("BEST"), 2480);
    PlayerPrefs::SetInt("BEST", 2481);
    PlayerPrefs::Flush();  // security mode starts off in every run
    EXPECT_TRUE(folder.Has("PlayerPrefs.txt"));
    EXPECT_FALSE(folder.Has("AdvancedPlayerPrefs.txt"));
    EXPECT_TRUE(PlayerPrefs::WasReadPlayerPrefsFileEncrypted());  // still describes the file loaded

    Reload();
    EXPECT_FALSE(PlayerPrefs::WasReadPlayerPrefsFileEncrypted());
    EXPECT_EQ(PlayerPrefs::GetInt("BEST"), 2481);

    // An empty table enciphers to an empty file, which loads as an empty store.
    PlayerPrefs::DeleteAll();
    // The Reload above switched the mode off, so it has to be enabled again before this Flush.
    PlayerPrefs::EnableEncryption(true);
    PlayerPrefs::Flush();
    // Read gives no value for an absent file, so comparing with "" also proves that the file was
    // written, with a length of zero.
    EXPECT_EQ(folder.Read("AdvancedPlayerPrefs.txt"), "");
    Reload();
    EXPECT_TRUE(PlayerPrefs::WasReadPlayerPrefsFileEncrypted());
    EXPECT_FALSE(PlayerPrefs::HasKey("BEST"));
    EXPECT_TRUE(log.Lines().empty());
}

// The two files disagree on BEST, 2480 against 1, which shows which one was read. The key found in
// the plain file alone shows that the two tables are not merged.
TEST_F(PlayerPrefsTest, WhenBothFilesExistTheEncipheredOneIsLoaded) {
    folder.Write("AdvancedPlayerPrefs.txt", EXAMPLE_ENCIPHERED_BY_OPENSSL);
    folder.Write("PlayerPrefs.txt", "BEST : 1 : System.Int32 ; plainOnly : 1 : System.Int32");
    // The first call to the store triggers the load, so both files have to be in place before it.
    EXPECT_TRUE(PlayerPrefs::WasReadPlayerPrefsFileEncrypted());
    EXPECT_EQ(PlayerPrefs::GetInt("BEST"), 2480);
    EXPECT_FALSE(PlayerPrefs::HasKey("plainOnly"));
}

// The text was enciphered outside the store, so deciphering is checked against an independent
// implementation. A matching mistake in the store's own enciphering and deciphering would pass a
// round trip but fail here.
TEST_F(PlayerPrefsTest, AFileMadeByOpenSslIsRead) {
    folder.Write("AdvancedPlayerPrefs.txt", EXAMPLE_ENCIPHERED_BY_OPENSSL);
    EXPECT_TRUE(PlayerPrefs::WasReadPlayerPrefsFileEncrypted());
    EXPECT_EQ(PlayerPrefs::GetInt("DodedIrovuzidedo3d_key_sound"), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("BEST"), 2480);
    // The entry has nothing between its two separators. It must come back as an empty string and
    // not as the missing value that GetString gives when it has nothing to return.
    EXPECT_EQ(PlayerPrefs::GetString("MapData"), "");
}

// Checks the opposite direction in two ways: the flushed file must equal the known enciphered text
// byte for byte, and the command line must turn it back into EXAMPLE.
TEST_F(PlayerPrefsTest, OurEncipheredFileIsReadByOpenSsl) {
    // The shell returns a non-zero status when the command is not found. The test is then skipped
    // rather than failed, before the byte comparison too.
    if (std::system("command -v openssl > /dev/null 2>&1") != 0) GTEST_SKIP() << "no openssl command";
    folder.Write("PlayerPrefs.txt", EXAMPLE);
    PlayerPrefs::EnableEncryption(true);
    // EXAMPLE already holds this value, so the flushed table must have the same text as the file
    // that was loaded, order of entries included.
    PlayerPrefs::SetInt("BEST", 2480);
    PlayerPrefs::Flush();
    EXPECT_EQ(folder.Read("AdvancedPlayerPrefs.txt"), EXAMPLE_ENCIPHERED_BY_OPENSSL);

    // The store key serves as the initialisation vector too, hence KEY_HEX twice. Error output is
    // joined to the normal output so that the message below can show why the command failed.
    const std::string command = std::string("openssl enc -d -des-cbc -K ") + KEY_HEX + " -iv " + KEY_HEX +
                                " -base64 -A -provider legacy -provider default -in '" +
                                folder.File("AdvancedPlayerPrefs.txt") + "' 2>&1";
    std::FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    // The loop reads until fread returns 0, so the pipe is drained before pclose waits for the
    // command and returns its exit status.
    char buffer[256];
    while (const std::size_t count = std::fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, count);
    EXPECT_EQ(::pclose(pipe), 0) << output;
    EXPECT_EQ(output, EXAMPLE);
}

// Puts one damaged entry at a time between two healthy ones. Reading must resume after the damage,
// and the file as found must survive in a .bad copy whenever something was wrong with it.
TEST_F(PlayerPrefsTest, DamagedEntriesAreSkippedTheRestKeptAndTheFileCopiedAside) {
    struct Case {
        const char* damage;
        // The value BEST must have after loading, or nullopt when the key must be absent.
        std::optional<int> best;
        // Null means that loading must log nothing at all.
        const char* warning;
        bool copiedAside;
    };
    // 2147483648 is one more than a 32-bit int can hold, so it is refused rather than wrapped. An
    // entry with four elements still yields its first three, which is why BEST is 5 there. In the
    // last case a repeated key counts as valid: the later value, 2, wins, with no warning and no
    // copy.
    const Case cases[] = {
        {"broken : 1", std::nullopt, "PlayerPrefs::Deserialize() parameterContent has 2 elements, entry skipped", true},
        {"BEST : 12a : System.Int32", std::nullopt,
         "PlayerPrefs::Deserialize() the value of BEST is not a valid System.Int32, entry skipped", true},
        {"BEST : 2147483648 : System.Int32", std::nullopt,
         "PlayerPrefs::Deserialize() the value of BEST is not a valid System.Int32, entry skipped", true},
        {"BEST : 1,5 : System.Double", std::nullopt,
         "PlayerPrefs::Deserialize() the value of BEST is not a valid System.Double, entry skipped", true},
        {"BEST : yes : System.Boolean", std::nullopt,
         "PlayerPrefs::Deserialize() the value of BEST is not a valid System.Boolean, entry skipped", true},
        {"BEST : 5 : System.Int32 : extra", 5, "PlayerPrefs::Deserialize() parameterContent has 4 elements", true},
        // One separator changed merges two entries: the best is gone from the table but the
        // original text survives in the copy aside and in the entry written back.
        {"odd : 1 : System.Int32 x BEST : 2480 : System.Int32", std::nullopt,
         "PlayerPrefs::Deserialize() the type name of odd is unknown, entry kept as read", true},
        {"odd : 1 : System.Int32 : BEST : 2480 : System.Int32", std::nullopt,
         "PlayerPrefs::Deserialize() parameterContent has 6 elements", true},
        // Cut off just after a type name.
        {"odd : 2480 : System.Int", std::nullopt,
         "PlayerPrefs::Deserialize() the type name of odd is unknown, entry kept as read", true},
        {"BEST : 1 : System.Int32 ; BEST : 2 : System.Int32", 2, nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.damage);
        Reload();
        // The copy and the log lines of the previous case must go, or they could satisfy this one.
        // The last case, which expects neither, would fail on them.
        Files::Delete(folder.File("PlayerPrefs.txt.bad"));
        log.Clear();
        const std::string text = std::string("first : a : System.String ; ") + c.damage + " ; last : z : System.String";
        folder.Write("PlayerPrefs.txt", text);
        EXPECT_EQ(PlayerPrefs::GetString("first"), "a");
        EXPECT_EQ(PlayerPrefs::GetString("last"), "z");
        EXPECT_EQ(PlayerPrefs::HasKey("BEST"), c.best.has_value());
        // GetInt without a default gives 0 for an absent key, hence value_or(0).
        EXPECT_EQ(PlayerPrefs::GetInt("BEST"), c.best.value_or(0));
        if (c.warning) {
            EXPECT_TRUE(log.Has(Log::Level::Warning, c.warning));
        } else {
            EXPECT_TRUE(log.Lines().empty());
        }
        // An absent file reads as nullopt, so one comparison covers both outcomes: a copy with
        // exactly the text that was loaded, or no copy.
        EXPECT_EQ(folder.Read("PlayerPrefs.txt.bad"), c.copiedAside ? std::optional<std::string>(text) : std::nullopt);
        EXPECT_EQ(folder.Read("PlayerPrefs.txt"), text);  // loading changes only the copy aside
    }
}

// A value the store cannot interpret must not be lost by a load and a Flush. The key counts as
// present, while the getters behave as if it had no value: they return the caller's default, or
// without one nullopt for a string and 0 for an int.
TEST_F(PlayerPrefsTest, AnEntryOfAnUnknownTypeIsKeptAndWrittenBackAsItWas) {
    // In the file the value reads 1\:5. The backslash keeps the colon from splitting the entry
    // into four elements, and it must still be there after the write.
    folder.Write("PlayerPrefs.txt", "odd : 1\\:5 : System.Decimal ; BEST : 5 : System.Int32");
    EXPECT_TRUE(PlayerPrefs::HasKey("odd"));
    EXPECT_TRUE(log.Has(Log::Level::Error, "Unsupported type: System.Decimal"));
    EXPECT_EQ(PlayerPrefs::GetString("odd"), std::nullopt);
    EXPECT_EQ(PlayerPrefs::GetString("odd", "d"), "d");
    EXPECT_EQ(PlayerPrefs::GetInt("odd", 7), 7);
    EXPECT_EQ(PlayerPrefs::GetInt("odd"), 0);
    EXPECT_TRUE(log.Has(Log::Level::Warning, "PlayerPrefs::Deserialize() the type name of odd is unknown, entry kept as read"));
    PlayerPrefs::SetInt("BEST", 6);
    PlayerPrefs::Flush();
    EXPECT_EQ(folder.Read("PlayerPrefs.txt"), "odd : 1\\:5 : System.Decimal ; BEST : 6 : System.Int32");
    // The copy was made at load time, so it still holds BEST as 5 after the Flush has written 6.
    EXPECT_EQ(folder.Read("PlayerPrefs.txt.bad"), "odd : 1\\:5 : System.Decimal ; BEST : 5 : System.Int32");
}

TEST_F(PlayerPrefsTest, AFlippedSeparatorLosesNothingAcrossAGameEnd) {
    const std::string original = "first : a : System.String ; BEST : 2480 : System.Int32 ; last : z : System.String";
    std::string flipped = original;
    // Without its first separator the text has two entries instead of three. The first now carries
    // the type name "System.String x BEST", which is unknown, so it is kept as read and the best
    // score is hidden inside it.
    flipped[flipped.find(';')] = 'x';
    folder.Write("PlayerPrefs.txt", flipped);
    EXPECT_FALSE(PlayerPrefs::HasKey("BEST"));
    // A game ends and stores its best; the damaged entry is written back as read.
    PlayerPrefs::SetInt("BEST", 10);
    PlayerPrefs::Flush();
    // The new best is added as an entry of its own at the end, because the table held no BEST to
    // replace.
    EXPECT_EQ(folder.Read("PlayerPrefs.txt"), flipped + " ; BEST : 10 : System.Int32");
    EXPECT_EQ(folder.Read("PlayerPrefs.txt.bad"), flipped);
    EXPECT_NE(folder.Read("PlayerPrefs.txt.bad")->find("BEST : 2480 : System.Int32"), std::string::npos);
}

TEST_F(PlayerPrefsTest, AnEncipheredFileThatDoesNotDecipherIsKeptAside) {
    struct Case {
        const char* name;
        const char* content;
        const char* plain;  // a plain file beside it, or none
    };
    // Four Base64 characters carry three bytes, less than one block of eight. The last two
    // contents carry exactly eight, so they pass the length check and fail later.
    const Case cases[] = {
        {"not Base64", "@@@@ not base64 @@@@", nullptr},
        {"length not a multiple of 8", "AAAA", "BEST : 1 : System.Int32"},
        {"bad padding", "AAAAAAAAAAA=", nullptr},
        {"another key", "sxqYZRqwq+Q=", "BEST : 1 : System.Int32"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reload();
        // The Flush of the previous case wrote a plain file with BEST as 3. Left in place, it
        // would give a case without a plain file something to load.
        Files::Delete(folder.File("PlayerPrefs.txt"));
        log.Clear();
        folder.Write("AdvancedPlayerPrefs.txt", c.content);
        if (c.plain) folder.Write("PlayerPrefs.txt", c.plain);
        EXPECT_FALSE(PlayerPrefs::WasReadPlayerPrefsFileEncrypted());
        EXPECT_EQ(PlayerPrefs::HasKey("BEST"), c.plain != nullptr);
        EXPECT_TRUE(log.Contains(Log::Level::Warning, "AdvancedPlayerPrefs.txt cannot be read or deciphered"));
        // The file has already left its original name by the end of loading, before any Flush.
        EXPECT_FALSE(folder.Has("AdvancedPlayerPrefs.txt"));
        PlayerPrefs::SetInt("BEST", 3);
        PlayerPrefs::Flush();
        // Checked after the Flush to show that storing new values leaves the file kept aside
        // alone.
        EXPECT_EQ(folder.Read("AdvancedPlayerPrefs.txt.bad"), c.content);
    }
}

// Runs the same failure and recovery for both variants: a Flush that is blocked, then a second one
// that succeeds without any new change to the table.
TEST_F(PlayerPrefsTest, AFlushThatCannotWriteLogsKeepsTheTableAndTriesAgain) {
    for (const bool securityMode : {false, true}) {
        SCOPED_TRACE(securityMode ? "enciphered file" : "plain file");
        Reload();
        log.Clear();
        // A folder with something in it, where the file should go, makes the write fail.
        for (const char* name : {"PlayerPrefs.txt", "AdvancedPlayerPrefs.txt"}) {
            // Anything already under the name goes first. In the second pass that includes the
            // plain file from the first, whose BEST is also 9 and could hide a failure.
            std::filesystem::remove_all(folder.File(name));
            std::filesystem::create_directories(folder.File(name) + "/in the way");
        }
        PlayerPrefs::EnableEncryption(securityMode);
        PlayerPrefs::SetInt("BEST", 9);
        PlayerPrefs::Flush();
        // The file named is the one written; the reason is the system's.
        const std::string written = folder.File(securityMode ? "AdvancedPlayerPrefs.txt" : "PlayerPrefs.txt");
        EXPECT_TRUE(log.Has(Log::Level::Warning, "PlayerPrefs::Flush() writing " + written +
                                                     " failed (Is a directory); the changes stay in memory and "
                                                     "the next Flush tries again"));
        // A failed write must not leave its temporary file behind.
        EXPECT_FALSE(folder.Has("PlayerPrefs.txt.tmp") || folder.Has("AdvancedPlayerPrefs.txt.tmp"));
        // With the way cleared, the next Flush has to write although nothing was set in between,
        // which proves that the failed one did not count the changes as stored.
        for (const char* name : {"PlayerPrefs.txt", "AdvancedPlayerPrefs.txt"}) std::filesystem::remove_all(folder.File(name));
        PlayerPrefs::Flush();
        // The table in memory is dropped here, so the 9 can come only from the file.
        Reload();
        EXPECT_EQ(PlayerPrefs::GetInt("BEST"), 9);
        EXPECT_EQ(PlayerPrefs::WasReadPlayerPrefsFileEncrypted(), securityMode);
    }
}

// The report must choose between the files as the store does, but without its side effects: no
// .bad copy, no file moved away and no device identifier created.
TEST_F(PlayerPrefsTest, InspectionReportsTheFilesAndChangesNothing) {
    struct Case {
        const char* name;
        const char* plain;
        const char* enciphered;
        bool encrypted;
    };
    // In the second case the plain BEST is 1, so a report of 2480 must come from the enciphered
    // file. The third falls back to the plain file, whose one-element entry is damage that an
    // ordinary load would copy aside.
    const Case cases[] = {
        {"plain", "BEST : 2480 : System.Int32 ; odd : x : System.Decimal", nullptr, false},
        {"enciphered", "BEST : 1 : System.Int32", EXAMPLE_ENCIPHERED_BY_OPENSSL, true},
        {"undecipherable", "BEST : 2480 : System.Int32 ; broken", "@@@@", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IoTempFolder fresh;
        // The store key takes its last four characters from this identifier, so the enciphered
        // case can be read only if it matches the one the example was made with.
        fresh.Write("DeviceId.txt", DEVICE_ID);
        fresh.Write("PlayerPrefs.txt", c.plain);
        if (c.enciphered) fresh.Write("AdvancedPlayerPrefs.txt", c.enciphered);
        const auto before = fresh.Snapshot();
        const std::optional<Json::Value> report = Json::Parse(PlayerPrefsReport());
        ASSERT_TRUE(report);
        EXPECT_EQ(fresh.Snapshot(), before);
        EXPECT_EQ((*report)["deviceId"], DEVICE_ID);
        EXPECT_EQ((*report)["encrypted"], c.encrypted);
        const Json::Value& entries = (*report)["entries"];
        EXPECT_EQ(entries["BEST"], ParseOrNull(R"({"type": "System.Int32", "value": 2480})"));
        // MapData occurs only in the enciphered example.
        if (!c.encrypted) continue;
        EXPECT_EQ(entries["MapData"], ParseOrNull(R"({"type": "System.String", "value": ""})"));
    }
    // A second folder, without a device identifier, holds one entry of each type. The 64-bit value
    // lies outside the 32-bit range, the unknown type must give a null value, and the escaped
    // semicolon must come out bare. The Single must be reported as 0.1, not as the longer decimal
    // its float widens to.
    IoTempFolder kinds;
    kinds.Write("PlayerPrefs.txt",
                "odd : x : System.Decimal ; f : 0.1 : System.Single ; b : True : System.Boolean ; "
                "l : -9000000000 : System.Int64 ; d : 2.5 : System.Double ; s : a\\;b : System.String");
    const std::optional<Json::Value> report = Json::Parse(PlayerPrefsReport());
    ASSERT_TRUE(report);
    EXPECT_EQ((*report)["deviceId"], nullptr);
    EXPECT_FALSE(kinds.Has("DeviceId.txt"));
    EXPECT_EQ((*report)["entries"], ParseOrNull(R"({
        "odd": {"type": "System.Decimal", "value": null}, "f": {"type": "System.Single", "value": 0.1},
        "b": {"type": "System.Boolean", "value": true}, "l": {"type": "System.Int64", "value": -9000000000},
        "d": {"type": "System.Double", "value": 2.5}, "s": {"type": "System.String", "value": "a;b"}})"));
}

TEST(PlayerPrefsReportTest, AReportOfManyEntriesListsEachKeyOnceInFileOrderWithTheValueTheGameReads) {
    IoTempFolder many;
    std::string text;
    const int count = 3000;
    // Builds "k0 : 0 : System.Int32 ; k1 : 1 : System.Int32" and so on up to k2999, so number, key
    // and position agree.
    for (int k = 0; k < count; ++k) text += (k ? " ; k" : "k") + std::to_string(k) + " : " + std::to_string(k) + " : System.Int32";
    text += " ; k7 : 99 : System.Int32";  // a key written twice: one entry, the value the store keeps
    many.Write("PlayerPrefs.txt", text);
    const std::optional<Json::Value> report = Json::Parse(PlayerPrefsReport());
    ASSERT_TRUE(report);
    const Json::Value& entries = (*report)["entries"];
    ASSERT_EQ(entries.size(), static_cast<size_t>(count));
    int k = 0;
    // The repeated k7 must keep its first position: moved to the end, it would break the sequence
    // after k6.
    for (const auto& [key, entry] : entries.items()) {
        ASSERT_EQ(key, "k" + std::to_string(k)) << "file order";
        ++k;
    }
    // Makes GetInt load this folder's file. The expected value is then taken from the store
    // itself, so report and game cannot drift apart unnoticed.
    PlayerPrefs::ResetForTests();
    EXPECT_EQ(entries["k7"]["value"], PlayerPrefs::GetInt("k7"));
    EXPECT_EQ(entries["k2999"], ParseOrNull(R"({"type": "System.Int32", "value": 2999})"));
}

}  // namespace
