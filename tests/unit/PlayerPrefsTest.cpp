// The preference store: its file format, the value kinds and when Flush writes.
#include <cstdint>
#include <functional>
#include <limits>
#include <variant>

#include "PlayerPrefsTestSupport.h"

namespace {

using Utilities::PlayerPrefs;
using Typed = std::variant<std::string, std::int32_t, bool, float, std::int64_t, double>;

// Drives the static preference store through its public calls and checks both what it returns and
// the text it leaves on disk. Set and Get pick the typed accessor from the alternative a variant
// holds, so one table can carry six value kinds through a write and a load. The store loads its
// file on the first use after Reload, so a test puts the file in place before its first store
// call. Flush takes the table back to disk, and the folder is inspected after it.
void Set(const std::string& key, const Typed& value) {
    std::visit(
        [&key](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            // Only the branch for T is compiled, so a value reaches the setter of its exact kind
            // without a conversion, such as bool to int. The last branch takes what is left, which
            // is double; a new alternative in Typed needs a branch before it.
            if constexpr (std::is_same_v<T, std::string>) PlayerPrefs::SetString(key, v);
            else if constexpr (std::is_same_v<T, std::int32_t>) PlayerPrefs::SetInt(key, v);
            else if constexpr (std::is_same_v<T, bool>) PlayerPrefs::SetBool(key, v);
            else if constexpr (std::is_same_v<T, float>) PlayerPrefs::SetFloat(key, v);
            else if constexpr (std::is_same_v<T, std::int64_t>) PlayerPrefs::SetLong(key, v);
            else PlayerPrefs::SetDouble(key, v);
        },
        value);
}

/// The value under the key, read with the kind of the expected value.
Typed Get(const std::string& key, const Typed& kind) {
    // Only the type held by the expected value matters here; its content is ignored.
    return std::visit(
        [&key](const auto& v) -> Typed {
            using T = std::decay_t<decltype(v)>;
            // The marker keeps an absent key apart from a stored empty string. The other kinds
            // have no such marker, so a caller that expects 0 or false has to check HasKey as
            // well.
            if constexpr (std::is_same_v<T, std::string>) return PlayerPrefs::GetString(key).value_or("(none)");
            else if constexpr (std::is_same_v<T, std::int32_t>) return PlayerPrefs::GetInt(key);
            else if constexpr (std::is_same_v<T, bool>) return PlayerPrefs::GetBool(key);
            else if constexpr (std::is_same_v<T, float>) return PlayerPrefs::GetFloat(key);
            else if constexpr (std::is_same_v<T, std::int64_t>) return PlayerPrefs::GetLong(key);
            else return PlayerPrefs::GetDouble(key);
        },
        kind);
}

TEST_F(PlayerPrefsTest, EveryKindAndEveryAwkwardTextSurvivesAWriteAndALoad) {
    // Keys and texts contain the file's own separators, backslashes, outer blanks and line breaks;
    // one text ends in a backslash, directly before the separator that follows it in the file. The
    // strings are spelled std::string because a bare literal could select the bool alternative
    // under the older variant conversion rules.
    const std::pair<std::string, Typed> cases[] = {
        {"semi;colon", std::string("a;b;;c;")},
        {"co:lon", std::string(":x::")},
        {"back\\slash", std::string("\\ \\\\ \\; \\: ends with \\")},
        {"entry separator", std::string(" ; ")},
        {"field separator", std::string(" : ")},
        {" ; key : with separators ", std::string("k ; v : t")},
        {"  blanks  ", std::string("  at both ends  ")},
        {"lines", std::string("one\ntwo\r\nthree\n")},
        {"empty", std::string()},
        {"", std::string("under the empty key")},
        {"saved game", std::string("{\n  \"cells\": [\n    {\"x\": 1, \"y\": 2}\n  ],\n  \"name\": \"a ; b : c\"\n}")},
        {"int min", std::numeric_limits<std::int32_t>::min()},
        {"int max", std::numeric_limits<std::int32_t>::max()},
        {"int zero", std::int32_t{0}},
        {"true", true},
        {"false", false},
        {"float tenth", 0.1f},
        {"float lowest", std::numeric_limits<float>::lowest()},
        {"float denormal", std::numeric_limits<float>::denorm_min()},
        {"long min", std::numeric_limits<std::int64_t>::min()},
        {"long max", std::numeric_limits<std::int64_t>::max()},
        {"double tenth", 0.1},
        {"double large", -1.7976931348623157e308},
        {"double denormal", 5e-324},
    };
    for (const bool securityMode : {false, true}) {
        SCOPED_TRACE(securityMode ? "enciphered file" : "plain file");
        // Drops what the plain pass loaded, so the second pass can't succeed on entries left over
        // from the first.
        PlayerPrefs::DeleteAll();
        for (const auto& [key, value] : cases) Set(key, value);
        PlayerPrefs::EnableEncryption(securityMode);
        PlayerPrefs::Flush();
        // From here on the values have to come from the file and not from the table filled above.
        Reload();
        for (const auto& [key, value] : cases) {
            EXPECT_TRUE(PlayerPrefs::HasKey(key)) << key;
            // Variants compare without a tolerance, so the text form of 0.1f or of a denormal must
            // carry enough digits to give back the same number.
            EXPECT_EQ(Get(key, value), value) << key;
        }
        EXPECT_TRUE(log.Lines().empty());
    }
}

TEST_F(PlayerPrefsTest, TheExampleFileReadsAndIsWrittenBackTheSame) {
    folder.Write("PlayerPrefs.txt", EXAMPLE);
    // The default differs from the stored 1, so getting 1 shows that the file was read.
    EXPECT_EQ(PlayerPrefs::GetInt("DodedIrovuzidedo3d_key_sound", 0), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("BEST"), 2480);
    EXPECT_EQ(PlayerPrefs::GetString("MapData"), "");
    EXPECT_FALSE(PlayerPrefs::WasReadPlayerPrefsFileEncrypted());
    // Reads of present keys are no change for Flush, so a set call follows. It repeats 2480, which
    // keeps the expected text equal to EXAMPLE.
    PlayerPrefs::SetInt("BEST", 2480);
    PlayerPrefs::Flush();
    EXPECT_EQ(folder.Read("PlayerPrefs.txt"), EXAMPLE);
    EXPECT_FALSE(folder.Has("PlayerPrefs.txt.tmp"));
}

TEST_F(PlayerPrefsTest, OneTrailingLineBreakLoadsAsWithout) {
    for (const char* ending : {"\n", "\r\n"}) {
        // Forgets the table of the previous ending; otherwise the reads below would not touch the
        // new file.
        Reload();
        folder.Write("PlayerPrefs.txt", std::string(EXAMPLE) + ending);
        EXPECT_EQ(PlayerPrefs::GetInt("BEST"), 2480);
        // MapData is the last entry, so the line break directly follows its type name and would
        // spoil that name if it were kept.
        EXPECT_EQ(PlayerPrefs::GetString("MapData"), "");
        EXPECT_TRUE(log.Lines().empty());
    }
}

TEST_F(PlayerPrefsTest, FlushWritesOnlyOnceSomethingChangedAndFromThenOnAlways) {
    struct Case {
        const char* name;
        std::function<void()> action;
        bool writes;
    };
    // A default given for an absent key gets stored, which makes that read a change. Both deletes
    // count as changes even when there is nothing to remove.
    const Case cases[] = {
        {"nothing", [] {}, false},
        {"read of a present key with a default", [] { PlayerPrefs::GetInt("BEST", 0); }, false},
        {"read of an absent key without a default", [] { PlayerPrefs::GetInt("absent"); PlayerPrefs::GetString("absent"); }, false},
        {"read of an absent key with a default", [] { PlayerPrefs::GetInt("absent", 1); }, true},
        {"DeleteKey of an absent key", [] { PlayerPrefs::DeleteKey("absent"); }, true},
        {"DeleteAll", [] { PlayerPrefs::DeleteAll(); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reload();
        folder.Write("PlayerPrefs.txt", EXAMPLE);
        PlayerPrefs::HasKey("BEST");  // loads
        // With the file gone after loading, its presence after Flush tells whether Flush wrote.
        Files::Delete(folder.File("PlayerPrefs.txt"));
        c.action();
        PlayerPrefs::Flush();
        EXPECT_EQ(folder.Has("PlayerPrefs.txt"), c.writes);
        if (!c.writes) continue;
        // The first write doesn't return the store to its unchanged state, so the removed file has
        // to appear again.
        Files::Delete(folder.File("PlayerPrefs.txt"));
        PlayerPrefs::Flush();
        EXPECT_TRUE(folder.Has("PlayerPrefs.txt")) << "a later Flush with no new change";
    }
    // DeleteKey of an absent key changes nothing in the table.
    Reload();
    folder.Write("PlayerPrefs.txt", EXAMPLE);
    PlayerPrefs::DeleteKey("absent");
    PlayerPrefs::Flush();
    EXPECT_EQ(folder.Read("PlayerPrefs.txt"), EXAMPLE);
}

TEST_F(PlayerPrefsTest, FirstStartStoresTheDefaultThatIsRead) {
    // There is no file yet, so the default is returned and also stored; the Flush below then
    // writes it as a single entry with no separator after it.
    EXPECT_EQ(PlayerPrefs::GetInt("DodedIrovuzidedo3d_key_sound", 1), 1);
    EXPECT_TRUE(PlayerPrefs::HasKey("DodedIrovuzidedo3d_key_sound"));
    PlayerPrefs::Flush();
    EXPECT_EQ(folder.Read("PlayerPrefs.txt"), "DodedIrovuzidedo3d_key_sound : 1 : System.Int32");
}

TEST_F(PlayerPrefsTest, GetStringWithoutADefaultGivesTheTextFormOfAnyKind) {
    EXPECT_EQ(PlayerPrefs::GetString("absent"), std::nullopt);
    EXPECT_FALSE(PlayerPrefs::HasKey("absent"));
    // Booleans are capitalised, floats use the short form that fits their own precision (0.1, not
    // the digits of the nearest double), and exponents have two digits.
    const std::pair<Typed, const char*> cases[] = {
        {std::int32_t{2480}, "2480"},  {std::int32_t{-7}, "-7"},     {true, "True"},
        {false, "False"},              {0.1f, "0.1"},                {-2.5e-8f, "-2.5e-08"},
        {std::int64_t{-9000000000}, "-9000000000"}, {1.5, "1.5"},   {std::string("text"), "text"},
    };
    for (const auto& [value, text] : cases) {
        Set("key", value);
        EXPECT_EQ(PlayerPrefs::GetString("key"), text);
        // The key exists, so the default is ignored whatever kind is stored.
        EXPECT_EQ(PlayerPrefs::GetString("key", "default"), text);
    }
}

TEST_F(PlayerPrefsTest, ATypedReadOfAnotherKindGivesTheDefaultAndStoresNothing) {
    PlayerPrefs::SetBool("tip", true);
    EXPECT_EQ(PlayerPrefs::GetInt("tip", 5), 5);
    // A result of 5 here would mean that the read above had stored its default.
    EXPECT_EQ(PlayerPrefs::GetInt("tip"), 0);
    EXPECT_TRUE(PlayerPrefs::GetBool("tip"));
    EXPECT_TRUE(log.Contains(Log::Level::Error, "tip holds a System.Boolean"));
}

}  // namespace
