#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

std::string PlayerPrefsReport();

namespace Utilities {

/// The preference file store: typed values by key, loaded once from "PlayerPrefs.txt" (or its
/// enciphered variant "AdvancedPlayerPrefs.txt") in the persistent-data folder on the first
/// call, and written back whole, atomically, by Flush. Static only; main thread only, no locks.
///
/// File: entries "key : value : type" joined by " ; ", with "\", ";" and ":" escaped in keys
/// and values; type names "System.String", "System.Int32", "System.Boolean", "System.Single",
/// "System.Int64", "System.Double". Numbers use "." whatever the locale.
class PlayerPrefs {
public:
    PlayerPrefs() = delete;

    /// Whether the table holds the key (also a key loaded under an unknown type name).
    static bool HasKey(const std::string& key);

    /// Adds the key, or replaces its value and kind.
    static void SetString(const std::string& key, const std::string& value);
    static void SetInt(const std::string& key, std::int32_t value);
    static void SetFloat(const std::string& key, float value);
    static void SetBool(const std::string& key, bool value);
    static void SetLong(const std::string& key, std::int64_t value);
    static void SetDouble(const std::string& key, double value);

    /// The text form of the value of any kind; nullopt when the key is absent or has no value.
    static std::optional<std::string> GetString(const std::string& key);
    /// The text form of the value; when the key is absent, stores the default and returns it.
    static std::string GetString(const std::string& key, const std::string& defaultValue);

    /// The stored value; zero (false) when absent, without storing anything.
    static std::int32_t GetInt(const std::string& key);
    static std::int64_t GetLong(const std::string& key);
    static float GetFloat(const std::string& key);
    static bool GetBool(const std::string& key);
    static double GetDouble(const std::string& key);

    /// The stored value; when the key is absent, stores the default and returns it. A key of
    /// another kind, or with no value, gives the default and stores nothing.
    static std::int32_t GetInt(const std::string& key, std::int32_t defaultValue);
    static std::int64_t GetLong(const std::string& key, std::int64_t defaultValue);
    static float GetFloat(const std::string& key, float defaultValue);
    static bool GetBool(const std::string& key, bool defaultValue);
    static double GetDouble(const std::string& key, double defaultValue);

    /// Removes the key if present; the next Flush writes in any case.
    static void DeleteKey(const std::string& key);
    /// Empties the table.
    static void DeleteAll();
    /// Rewrites the file from the table once anything has changed in this run; in security
    /// mode the enciphered file, else the plain one, then deletes the other variant.
    static void Flush();

    /// Whether the table was loaded from the enciphered file.
    static bool WasReadPlayerPrefsFileEncrypted();
    /// Security mode: Flush writes the enciphered file. Takes effect at the next Flush.
    static void EnableEncryption(bool enabled);

    /// Test hook: drops the table and every flag without writing, so that the next call loads
    /// the files again from the persistent-data folder set at that time.
    static void ResetForTests();

private:
    friend std::string (::PlayerPrefsReport)();

    /// A value read under a type name the store does not know: read as absent, and written back
    /// as it was read so that nothing in the file is lost.
    struct Unsupported {
        std::string text;
        std::string typeName;
    };
    /// One of the six value kinds, or an unknown one.
    using Value = std::variant<std::string, std::int32_t, bool, float, std::int64_t, double, Unsupported>;
    /// Keys with their values, unique, in the order they were first added.
    using Table = std::vector<std::pair<std::string, Value>>;
    /// Position of each key of a table, so that a key is found without a search of the table.
    using Index = std::unordered_map<std::string, std::size_t>;
    /// DES key and initialisation vector of the enciphered file.
    using StoreKey = std::array<std::uint8_t, 8>;

    /// What reading the files gave. Reading changes nothing on disk; loading acts on the damage.
    struct FileContent {
        Table table;
        /// The preference text the table was read from, without a final line break.
        std::string text;
        /// The table came from the enciphered file.
        bool encrypted = false;
        /// Files that exist but cannot be read or deciphered.
        std::vector<std::string> unreadablePaths;
        /// The file whose bad entries were skipped, and its bytes as read; empty when none.
        std::string damagedPath;
        std::string damagedBytes;
    };

    static constexpr const char* PLAIN_FILE_NAME = "PlayerPrefs.txt";
    static constexpr const char* SECURE_FILE_NAME = "AdvancedPlayerPrefs.txt";
    /// Largest preference file read; a larger one is refused before it is read.
    static constexpr std::size_t MAX_FILE_BYTES = std::size_t{32} << 20;
    /// Build setting holding the fixed 4-character piece of the store key.
    static constexpr const char* KEY_PIECE_SETTING = "prefs.keyPiece";

    static void EnsureLoaded();
    static void Load();
    static void Put(Table& table, Index& index, const std::string& key, Value value);
    static Index MakeIndex(const Table& table);
    static const Value* Find(const std::string& key);
    template <class T>
    static void SetTyped(const std::string& key, const T& value);
    template <class T>
    static T GetTyped(const std::string& key, T defaultValue, bool storeDefault);

    static StoreKey MakeStoreKey(std::string_view deviceId);
    static FileContent ReadFiles(const std::string& plainPath, const std::string& securePath, const StoreKey& key);
    static std::string Serialize(const Table& table);
    /// Reads the entries; `damaged` is set when an entry was skipped, has an unknown type name or
    /// more fields than three, so that the file is worth keeping aside.
    static Table Deserialize(std::string_view input, bool& damaged);
    static std::string Encrypt(std::string_view originalString, const StoreKey& key);
    static std::optional<std::string> Decrypt(std::string_view cryptedString, const StoreKey& key);
    static std::optional<Value> GetTypeValue(const std::string& typeName, const std::string& value);
    static std::string TextForm(const Value& value);
    static std::string TypeName(const Value& value);
    static std::string EscapeNonSeperators(std::string inputToEscape, const std::array<std::string, 2>& seperators);
    static std::string DeEscapeNonSeperators(std::string inputToDeEscape, const std::array<std::string, 2>& seperators);

    /// The whole store in memory.
    inline static Table playerPrefsHashtable;
    /// Where each key of playerPrefsHashtable is.
    inline static Index playerPrefsIndex;
    /// Set by every change of the table and never reset; Flush writes only while it is set.
    inline static bool hashTableChanged = false;
    /// Text of the last serialisation; emptied after a successful write.
    inline static std::string serializedOutput;
    /// Preference text read from the file at load time.
    inline static std::string serializedInput;
    /// Separator between entries, written with a blank on each side.
    inline static const std::string PARAMETERS_SEPERATOR = ";";
    /// Separator between the fields of an entry, written with a blank on each side.
    inline static const std::string KEY_VALUE_SEPERATOR = ":";
    /// The characters escaped in keys and values, in this order.
    inline static const std::array<std::string, 2> seperators = {";", ":"};
    /// Path of the plain preference file.
    inline static std::string fileName;
    /// Path of the enciphered preference file.
    inline static std::string secureFileName;
    /// The store key: the build's 4-character piece, then the first 4 characters of the device id.
    inline static StoreKey bytes{};
    /// The table was loaded from the enciphered file; keeps describing that file after Flush.
    inline static bool wasEncrypted = false;
    /// Security mode: Flush writes the enciphered file.
    inline static bool securityModeEnabled = false;
    /// The files have been read in this run (or since ResetForTests).
    inline static bool loaded = false;
};

}  // namespace Utilities
