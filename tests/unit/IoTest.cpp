// The platform io layer: atomic files, the engine settings store, the device identifier, text
// assets, build settings and the JSON helpers.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <future>
#include <optional>
#include <string>

#include "IoTestSupport.h"
#include "platform/io/BuildSettings.h"
#include "platform/io/DeviceId.h"
#include "platform/io/Json.h"
#include "platform/io/TextAssets.h"
#include "support/LogCapture.h"

namespace {

// The old text is longer than the new one on purpose: a write over the file in place without
// truncation would leave "older and longer" bytes behind "new". The temporary is looked for under
// the target's name plus ".tmp".
TEST(IoFiles, WriteAtomicReplacesTheWholeFileAndLeavesNoTemporary) {
    IoTempFolder folder;
    folder.Write("a.txt", "an older and longer text");
    ASSERT_TRUE(Files::WriteAtomic(folder.File("a.txt"), "new"));
    EXPECT_EQ(folder.Read("a.txt"), "new");
    EXPECT_FALSE(folder.Has("a.txt.tmp"));
}

TEST(IoFiles, FailedWriteReturnsFalseAndLeavesTheTargetAlone) {
    IoTempFolder folder;
    // A folder in the way of the rename, and a target in a folder that does not exist.
    std::filesystem::create_directories(folder.File("busy/inside"));
    // The two targets fail at different steps. A file cannot be renamed onto the folder "busy", so
    // there the temporary has to be cleaned up again, while under "missing" no temporary can be
    // created at all.
    for (const std::string& target : {folder.File("busy"), folder.File("missing/a.txt")}) {
        SCOPED_TRACE(target);
        EXPECT_FALSE(Files::WriteAtomic(target, "text"));
        EXPECT_FALSE(std::filesystem::exists(target + ".tmp"));
    }
    // The inner folder makes "busy" non-empty, and it must survive: a failed write may not clear
    // its target out of the way.
    EXPECT_TRUE(std::filesystem::is_directory(folder.File("busy/inside")));
}

TEST(IoFiles, ReadAllTakesOnlyARegularFileWithinItsSizeAndNeverWaits) {
    IoTempFolder folder;
    // Opening a fifo for reading normally blocks until some process opens it for writing, and
    // nobody does here, so a plain open would hang.
    ASSERT_EQ(::mkfifo(folder.File("fifo").c_str(), 0600), 0);
    std::filesystem::create_directories(folder.File("folder"));
    // A sparse file: 300 MB long, no room taken on disk.
    folder.Write("huge", "");
    // 300 << 20 is 314572800 bytes, well past the default limit of 16777216, so the file has to be
    // refused for its size.
    std::filesystem::resize_file(folder.File("huge"), std::uintmax_t{300} << 20);
    folder.Write("small", "12345");
    // The limit is inclusive: the five bytes of "small" pass with maxBytes 5 and are refused with
    // 4. The reason stays empty on success, and the tests compare its exact wording.
    const struct {
        const char* name;
        std::size_t maxBytes;
        std::optional<std::string> text;
        const char* why;
    } cases[] = {
        {"small", 5, "12345", ""},
        {"small", 4, std::nullopt, "is larger than 4 bytes"},
        {"huge", Files::DEFAULT_MAX_BYTES, std::nullopt, "is larger than 16777216 bytes"},
        {"fifo", Files::DEFAULT_MAX_BYTES, std::nullopt, "is not a regular file"},
        {"folder", Files::DEFAULT_MAX_BYTES, std::nullopt, "is not a regular file"},
        {"missing", Files::DEFAULT_MAX_BYTES, std::nullopt, "cannot be opened: No such file or directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string why;
        // On a worker, so that a read that waits fails the test instead of hanging it.
        auto read = std::async(std::launch::async, [&] { return Files::ReadAll(folder.File(c.name), c.maxBytes, &why); });
        // The future comes from std::async, so both get() and its destructor wait for the worker.
        // A read stuck on the fifo must therefore be released here, or the test would still hang
        // after noticing it.
        if (read.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
            // With O_NONBLOCK this open fails at once when no reader is there, instead of blocking
            // the test in turn. If a reader is waiting, the open releases it, and the close that
            // follows gives it end of file.
            const int writer = ::open(folder.File("fifo").c_str(), O_WRONLY | O_NONBLOCK);  // lets it go
            if (writer >= 0) ::close(writer);
            ADD_FAILURE() << "the read waited";
        }
        // get() comes before the check of the reason because the worker writes that string; only
        // once the future is done may this thread read it.
        EXPECT_EQ(read.get(), c.text);
        EXPECT_EQ(why, c.why);
    }
    // Something does exist under this name, but a fifo does not count as a file here, in line with
    // ReadAll refusing it.
    EXPECT_FALSE(Files::Exists(folder.File("fifo")));
}

TEST(IoSettingsStore, SavedValuesComeBackInTheNextRunByKind) {
    IoTempFolder folder;
    SettingsStore::SetString("Name", "Player742");
    SettingsStore::SetInt("Key_NumOfClicksToDay", 3);
    // Set and deleted before the save, so the check after the reset shows that a deleted key does
    // not reach the file.
    SettingsStore::SetString("Gone", "x");
    SettingsStore::DeleteKey("Gone");
    ASSERT_TRUE(SettingsStore::Save());

    // Takes the place of a restart: the reads below have to be answered from what Save wrote, not
    // from values still in memory.
    SettingsStore::ResetForTests();
    EXPECT_EQ(SettingsStore::GetString("Name"), "Player742");
    EXPECT_EQ(SettingsStore::GetInt("Key_NumOfClicksToDay"), 3);
    EXPECT_FALSE(SettingsStore::HasKey("Gone"));
    // Strings and integers are separate kinds: a read of the other kind gives its default.
    EXPECT_EQ(SettingsStore::GetInt("Name", -1), -1);
    EXPECT_EQ(SettingsStore::GetString("Key_NumOfClicksToDay", "none"), "none");
}

/// An object nested `depth` levels deep: {"a":{"a":…{}…}}.
std::string DeepObject(int depth) {
    std::string text;
    for (int i = 0; i < depth; ++i) text += "{\"a\":";
    // The innermost braces add a level of their own, so the text is depth + 1 levels deep: a depth
    // of 2 gives {"a":{"a":{}}}, which is three.
    text += "{}";
    return text + std::string(static_cast<std::size_t>(depth), '}');
}

// The four texts are an object cut short, valid JSON that is not an object, an empty file and
// extreme nesting. All must end the same way: a warning, a copy of the text in the .bad file and
// an empty store that can be used.
TEST(IoSettingsStore, DamagedFileIsKeptAsideAndTheStoreStartsEmpty) {
    // The deep one used to overflow the stack at every start.
    for (const std::string& text : {std::string("{\"Name\": \"Ann\""), std::string("[\"Name\", \"Ann\"]"),
                                    std::string(), DeepObject(70000)}) {
        SCOPED_TRACE(text.substr(0, 40));
        IoTempFolder folder;
        LogCapture log;
        folder.Write("EngineSettings.json", text);
        // This first query is what makes the store read the file, so the damaged text and the log
        // capture both have to be in place before it.
        EXPECT_FALSE(SettingsStore::HasKey("Name"));
        EXPECT_TRUE(log.Contains(Log::Level::Warning, "EngineSettings.json.bad"));
        EXPECT_EQ(folder.Read("EngineSettings.json.bad"), text);
        SettingsStore::SetString("Name", "Bob");
        EXPECT_TRUE(SettingsStore::Save());
        // Checked again after the save, because writing the new store must not touch the copy kept
        // aside.
        EXPECT_EQ(folder.Read("EngineSettings.json.bad"), text);
    }
}

TEST(IoSettingsStore, EntriesOfAnotherKindAreSkippedAndTheRestKept) {
    IoTempFolder folder;
    LogCapture log;
    // 4294967296 is 2 to the power 32, one more than even an unsigned 32-bit integer holds, so it
    // is skipped like the fraction and the list and not cut down to 0.
    folder.Write("EngineSettings.json", R"({"Name": "Ann", "half": 1.5, "list": [1], "huge": 4294967296, "n": -7})");
    EXPECT_EQ(SettingsStore::GetString("Name"), "Ann");
    EXPECT_EQ(SettingsStore::GetInt("n"), -7);
    for (const char* skipped : {"half", "list", "huge"}) {
        EXPECT_FALSE(SettingsStore::HasKey(skipped)) << skipped;
        EXPECT_TRUE(log.Contains(Log::Level::Warning, std::string("\"") + skipped + "\"")) << skipped;
    }
}

TEST(IoDeviceId, MadeOnceKeptInTheDataFolderAndRemadeWhenDamaged) {
    IoTempFolder folder;
    // Peek only looks: with no identifier stored it returns nothing and creates no file. Get is
    // the call that makes one.
    EXPECT_EQ(DeviceId::Peek(), std::nullopt);
    EXPECT_FALSE(folder.Has("DeviceId.txt"));
    const std::string id = DeviceId::Get();
    ASSERT_EQ(id.size(), 32u);
    // The cast is needed because isxdigit is undefined for negative char values. The second test
    // rules out A to F, which isxdigit accepts.
    for (const char c : id) EXPECT_TRUE(std::isxdigit(static_cast<unsigned char>(c)) && !std::isupper(c)) << id;
    EXPECT_EQ(folder.Read("DeviceId.txt"), id);
    EXPECT_EQ(DeviceId::Get(), id);
    EXPECT_EQ(DeviceId::Peek(), id);

    // Kept only in the form the game makes and the score server takes: 32 lowercase hex digits.
    struct Case {
        std::string stored;
        std::optional<std::string> kept;
    };
    const std::string good = "0123456789abcdef0123456789abcdef";
    // One trailing newline is tolerated and is not part of the identifier. The others fail by
    // length (8, 0, 33 and 10485760 characters) or by content (a space and other letters,
    // capitals); the long run of "a" is all hex digits, so only its length rules it out.
    for (const Case& c : {Case{good + "\n", good}, Case{"feedc0de\n", std::nullopt}, Case{"", std::nullopt},
                          Case{"two words", std::nullopt}, Case{"0123456789ABCDEF0123456789ABCDEF", std::nullopt},
                          Case{good + "0", std::nullopt}, Case{std::string(10 << 20, 'a'), std::nullopt}}) {
        SCOPED_TRACE(c.stored.substr(0, 40));
        IoTempFolder other;
        LogCapture log;
        other.Write("DeviceId.txt", c.stored);
        const std::string got = DeviceId::Get();
        if (c.kept) {
            EXPECT_EQ(got, *c.kept);
        } else {
            EXPECT_EQ(got.size(), 32u);
            // A replacement is a fresh identifier, not the one made earlier in this test, and it
            // takes the place of the damaged text in the same file.
            EXPECT_NE(got, id);
            EXPECT_EQ(other.Read("DeviceId.txt"), got);
            EXPECT_TRUE(log.Contains(Log::Level::Warning, "DeviceId.txt"));
        }
    }
}

TEST(IoTextAssets, FindsAResourceByNameWithOrWithoutExtension) {
    IoTempFolder assets;
    // The assets path is shared by the whole process, so it is put back at the end for the tests
    // that run later.
    const std::string previous = Paths::AssetsPath();
    Paths::SetAssetsPath(assets.path);
    std::filesystem::create_directories(assets.File("Help"));
    assets.Write("Help/help_start_0.json", "{json}");
    assets.Write("Notes.txt", "notes");
    assets.Write("Notes", "bare");
    struct Case {
        const char* name;
        std::optional<std::string> text;
    };
    // An exact file name wins over one with an extension added: "Notes" gives "bare" although
    // Notes.txt exists too. "Help" exists but is a folder, so it gives nothing.
    for (const Case& c : {Case{"Help/help_start_0", "{json}"}, Case{"Help/help_start_0.json", "{json}"},
                          Case{"Notes", "bare"}, Case{"Notes.txt", "notes"}, Case{"Help", std::nullopt},
                          Case{"Help/help_start_9", std::nullopt}}) {
        EXPECT_EQ(TextAssets::Load(c.name), c.text) << c.name;
    }
    Paths::SetAssetsPath(previous);
}

TEST(IoBuildSettings, EnvironmentNameOfAKey) {
    // The rule is the prefix POLYGEM_, dots turned into underscores, an underscore before a
    // capital inside a word, then upper case. A capital after a digit also starts a word:
    // video2Ads becomes VIDEO2_ADS.
    const std::pair<const char*, const char*> cases[] = {
        {"ads.fill", "POLYGEM_ADS_FILL"},
        {"ads.loadDelay", "POLYGEM_ADS_LOAD_DELAY"},
        {"server.baseUrl", "POLYGEM_SERVER_BASE_URL"},
        {"productName", "POLYGEM_PRODUCT_NAME"},
        {"prefs.keyPiece", "POLYGEM_PREFS_KEY_PIECE"},
        {"video2Ads.testMode", "POLYGEM_VIDEO2_ADS_TEST_MODE"},
    };
    for (const auto& [key, name] : cases) EXPECT_EQ(BuildSettings::EnvironmentName(key), name) << key;
}

/// An assets folder holding the given build settings file, used while it lives.
class IoBuildSettingsTest : public ::testing::Test {
protected:
    // Without a text the Settings folder is made but stays empty, which is the case of a missing
    // file.
    void UseFile(const std::optional<std::string>& text) {
        std::filesystem::create_directories(assets.File("Settings"));
        if (text) assets.Write("Settings/build.json", *text);
        Paths::SetAssetsPath(assets.path);
    }
    void TearDown() override { Paths::SetAssetsPath(previous); }

    IoTempFolder assets;
    // Initialised when the fixture is built, before a test body can call UseFile, so it holds the
    // path from before the test. TearDown restores it while the temporary folder still exists.
    std::string previous = Paths::AssetsPath();
};

TEST_F(IoBuildSettingsTest, ValuesOfEachKindWithEnvironmentOverrides) {
    UseFile(R"({"s": "text", "i": 15, "f": 0.25, "b": true, "n": null})");
    LogCapture log;
    EXPECT_EQ(BuildSettings::GetString("s", "d"), "text");
    // Conversions go only where nothing is lost: the integer 15 reads as "15" and as 15.0f, while
    // 0.25 asked for as an integer gives the default further down.
    EXPECT_EQ(BuildSettings::GetString("i", "d"), "15");
    EXPECT_EQ(BuildSettings::GetInt("i", 0), 15);
    EXPECT_EQ(BuildSettings::GetFloat("f", 0), 0.25f);
    EXPECT_EQ(BuildSettings::GetFloat("i", 0), 15.0f);
    EXPECT_TRUE(BuildSettings::GetBool("b", false));
    EXPECT_EQ(BuildSettings::GetString("absent", "d"), "d");
    EXPECT_EQ(BuildSettings::GetString("n", "d"), "d");
    EXPECT_TRUE(log.Contains(Log::Level::Warning, "\"n\""));

    // A value that is not of the kind asked for gives the default and says so, without the value.
    EXPECT_EQ(BuildSettings::GetInt("f", 7), 7);
    EXPECT_EQ(BuildSettings::GetInt("s", 7), 7);
    EXPECT_TRUE(BuildSettings::GetBool("s", true));
    EXPECT_TRUE(log.Contains(Log::Level::Warning, "\"s\" is not a whole number"));
    // No warning may quote the stored value: "text" is what the key "s" holds, so finding it in
    // the log would mean the value was printed.
    EXPECT_FALSE(log.Contains(Log::Level::Warning, "text"));

    // These keys were already read above with other results, so the checks below also show that a
    // variable set later still overrides the file. A variable also supplies a key the file lacks,
    // and "FALSE" is accepted in capitals.
    IoScopedEnv i("POLYGEM_I", "-3");
    IoScopedEnv b("POLYGEM_B", "FALSE");
    IoScopedEnv absent("POLYGEM_ABSENT", "from env");
    IoScopedEnv f("POLYGEM_F", "1.5");
    EXPECT_EQ(BuildSettings::GetInt("i", 0), -3);
    EXPECT_FALSE(BuildSettings::GetBool("b", true));
    EXPECT_EQ(BuildSettings::GetString("absent", "d"), "from env");
    EXPECT_EQ(BuildSettings::GetFloat("f", 0), 1.5f);
}

TEST_F(IoBuildSettingsTest, MissingOrBadFileLogsOneLineAndGivesDefaults) {
    for (const std::optional<std::string>& text : {std::optional<std::string>(), std::optional<std::string>("{\"a\": "),
                                                   std::optional<std::string>("[1, 2]")}) {
        SCOPED_TRACE(text.value_or("(missing)"));
        IoTempFolder fresh;
        Paths::SetAssetsPath(fresh.path);
        std::filesystem::create_directories(fresh.File("Settings"));
        if (text) fresh.Write("Settings/build.json", *text);
        LogCapture log;
        EXPECT_EQ(BuildSettings::GetString("a", "d"), "d");
        EXPECT_EQ(BuildSettings::GetInt("a", 4), 4);
        EXPECT_EQ(BuildSettings::GetFloat("a", 0.5f), 0.5f);
        EXPECT_TRUE(BuildSettings::GetBool("a", true));
        // Four reads, one line: the bad file is reported once, not for each value asked for.
        EXPECT_EQ(log.Lines().size(), 1u);
        EXPECT_TRUE(log.Contains(Log::Level::Warning, "build.json"));
    }
}

// Checks the real file of the source tree through a copy in the temporary folder. Environment
// overrides apply here as well, so a variable such as POLYGEM_PRODUCT_NAME set where the tests run
// would change the result.
TEST_F(IoBuildSettingsTest, ShippedFileHoldsTheBuildValues) {
    const std::optional<std::string> shipped = Files::ReadAll(POLYGEM_SOURCE_DIR "/assets/Settings/build.json");
    ASSERT_TRUE(shipped);
    UseFile(*shipped);
    LogCapture log;
    EXPECT_EQ(BuildSettings::GetString("productName", ""), "Polygem");
    EXPECT_EQ(BuildSettings::GetString("packageId", ""), "com.polygem.game");
    const std::string piece = BuildSettings::GetString("prefs.keyPiece", "");
    EXPECT_EQ(piece.size(), 4u);
    // Only the form is checked: four printable ASCII characters, from '!' to '~', with no space.
    for (const char c : piece) EXPECT_TRUE(c > ' ' && c <= '~');
    EXPECT_EQ(BuildSettings::GetInt("ads.videoSeconds", 0), 15);
    EXPECT_TRUE(log.Lines().empty());
}

// The initial values matter: a field absent from the JSON text keeps them, as the partial record
// below shows with "none".
struct IoRecord {
    std::string name = "none";
    int score = -1;
    std::vector<int> cells;
};
// The order of the names here is the order in which the fields are expected in the written text.
POLYGEM_JSON_RECORD(IoRecord, name, score, cells)

TEST(IoJson, RecordsKeepTheirFieldOrderAndBadTextNeverThrows) {
    EXPECT_EQ(Json::WriteRecord(IoRecord{"Ann", 5, {1, 2}}),
              "{\n  \"name\": \"Ann\",\n  \"score\": 5,\n  \"cells\": [\n    1,\n    2\n  ]\n}");
    const std::optional<IoRecord> partial = Json::ReadRecord<IoRecord>(R"({"score": 7})");
    ASSERT_TRUE(partial);
    EXPECT_EQ(partial->name, "none");
    EXPECT_EQ(partial->score, 7);
    // One value of the wrong kind rejects the whole record, even a single element of a list; the
    // field does not fall back to its default as an absent one does.
    for (const char* bad : {"", "{", R"({"score": "seven"})", "[1]", R"({"cells": [1, "x"]})"}) {
        EXPECT_EQ(Json::ReadRecord<IoRecord>(bad).has_value(), false) << bad;
    }
    EXPECT_EQ(Json::Parse("{\"a\": 1,}"), std::nullopt);
    // The byte FF never occurs in valid UTF-8. It is written as the replacement character U+FFFD,
    // the bytes EF BF BD, instead of making the writer throw.
    EXPECT_EQ(Json::Write(Json::Value("\xff")), "\"\xEF\xBF\xBD\"");
}

TEST(IoJson, OutsideTextIsBoundedInDepthAndSize) {
    const Json::Limits small{/*maxBytes=*/100, /*maxDepth=*/3};
    struct Case {
        std::string text;
        const char* why;  // nullptr: accepted
    };
    // Arrays and objects count alike and plain values add no level: [[[1]]] is three deep, and
    // [{"a":{"b":[]}}] is four. The text with 99 spaces is 101 bytes, one over the limit.
    const Case cases[] = {
        {"[[[1]]]", nullptr},
        {"[[[[1]]]]", "nested deeper than 3 levels"},
        {"[{\"a\":{\"b\":[]}}]", "nested deeper than 3 levels"},
        // Brackets and escaped quotes inside strings are text, not nesting.
        {R"(["[[[[{{{{", "\"[[[[", {"k]]": "}}"}])", nullptr},
        {"[" + std::string(99, ' ') + "]", "longer than 100 bytes"},
        {"[1,]", "not valid JSON"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string why;
        const std::optional<Json::Value> value = Json::Parse(c.text, &why, small);
        EXPECT_EQ(value.has_value(), c.why == nullptr);
        if (c.why) {
            EXPECT_EQ(why, c.why);
        }
    }
    // The default limits: a deep hostile file is refused at once, without a crash.
    std::string why;
    EXPECT_EQ(Json::Parse(DeepObject(70000), &why), std::nullopt);
    EXPECT_EQ(why, "nested deeper than 64 levels");
    // 63 wrappers and the innermost object make exactly 64 levels, the deepest text the default
    // limits accept.
    EXPECT_TRUE(Json::Parse(DeepObject(63)).has_value());
    EXPECT_EQ(Json::ReadRecord<IoRecord>(std::string(70000, '[') + std::string(70000, ']')), std::nullopt);
}

}  // namespace
