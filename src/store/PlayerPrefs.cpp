/*
 * Keeps typed preferences in memory and writes them back as one file. The table holds the entries
 * in order and an index maps each key to its position; the two must change together. The
 * operations that use the table first pass through EnsureLoaded, so the first of them triggers
 * Load, which reads the enciphered file or else the plain one. Setters only change memory and mark
 * the table as changed; nothing reaches the disk until Flush.
 */
#include "store/PlayerPrefs.h"

#include "platform/core/Log.h"
#include "platform/crypto/Crypto.h"
#include "platform/io/BuildSettings.h"
#include "platform/io/DeviceId.h"
#include "platform/io/Files.h"
#include "platform/io/Paths.h"

namespace Utilities {

// ---------------------------------------------------------------- public operations

bool PlayerPrefs::HasKey(const std::string& key) { return Find(key) != nullptr; }

void PlayerPrefs::SetString(const std::string& key, const std::string& value) { SetTyped<std::string>(key, value); }

void PlayerPrefs::SetInt(const std::string& key, std::int32_t value) { SetTyped<std::int32_t>(key, value); }

void PlayerPrefs::SetFloat(const std::string& key, float value) { SetTyped<float>(key, value); }

void PlayerPrefs::SetBool(const std::string& key, bool value) { SetTyped<bool>(key, value); }

void PlayerPrefs::SetLong(const std::string& key, std::int64_t value) { SetTyped<std::int64_t>(key, value); }

void PlayerPrefs::SetDouble(const std::string& key, double value) { SetTyped<double>(key, value); }

std::optional<std::string> PlayerPrefs::GetString(const std::string& key) {
    const Value* value = Find(key);
    if (value == nullptr || std::holds_alternative<Unsupported>(*value)) return std::nullopt;
    return TextForm(*value);
}

std::string PlayerPrefs::GetString(const std::string& key, const std::string& defaultValue) {
    // Only an absent key gets the default stored. A value of unknown type also returns the default
    // but stays in the table, so the next Flush can still write it back.
    const Value* value = Find(key);
    if (value == nullptr) {
        Put(playerPrefsHashtable, playerPrefsIndex, key, Value(std::in_place_type<std::string>, defaultValue));
        hashTableChanged = true;
        return defaultValue;
    }
    return std::holds_alternative<Unsupported>(*value) ? defaultValue : TextForm(*value);
}

std::int32_t PlayerPrefs::GetInt(const std::string& key) { return GetTyped<std::int32_t>(key, 0, false); }
std::int64_t PlayerPrefs::GetLong(const std::string& key) { return GetTyped<std::int64_t>(key, 0, false); }
float PlayerPrefs::GetFloat(const std::string& key) { return GetTyped<float>(key, 0, false); }
bool PlayerPrefs::GetBool(const std::string& key) { return GetTyped<bool>(key, false, false); }
double PlayerPrefs::GetDouble(const std::string& key) { return GetTyped<double>(key, 0, false); }

// These overloads can change the table although they read: a missing key is added with the default
// and marks the table for the next Flush.
std::int32_t PlayerPrefs::GetInt(const std::string& key, std::int32_t defaultValue) {
    return GetTyped<std::int32_t>(key, defaultValue, true);
}
std::int64_t PlayerPrefs::GetLong(const std::string& key, std::int64_t defaultValue) {
    return GetTyped<std::int64_t>(key, defaultValue, true);
}
float PlayerPrefs::GetFloat(const std::string& key, float defaultValue) {
    return GetTyped<float>(key, defaultValue, true);
}
bool PlayerPrefs::GetBool(const std::string& key, bool defaultValue) {
    return GetTyped<bool>(key, defaultValue, true);
}
double PlayerPrefs::GetDouble(const std::string& key, double defaultValue) {
    return GetTyped<double>(key, defaultValue, true);
}

void PlayerPrefs::DeleteKey(const std::string& key) {
    EnsureLoaded();
    if (const auto found = playerPrefsIndex.find(key); found != playerPrefsIndex.end()) {
        playerPrefsHashtable.erase(playerPrefsHashtable.begin() + static_cast<std::ptrdiff_t>(found->second));
        // Erasing moves each later entry down by one, so their stored positions are stale. With a,
        // b, c at 0, 1, 2, deleting a leaves b at 0 and c at 1.
        playerPrefsIndex = MakeIndex(playerPrefsHashtable);
    }
    hashTableChanged = true;
}

void PlayerPrefs::DeleteAll() {
    EnsureLoaded();
    playerPrefsHashtable.clear();
    playerPrefsIndex.clear();
    hashTableChanged = true;
}

void PlayerPrefs::Flush() {
    EnsureLoaded();
    if (!hashTableChanged) return;
    serializedOutput = Serialize(playerPrefsHashtable);
    const std::string text = securityModeEnabled ? Encrypt(serializedOutput, bytes) : serializedOutput;
    // Security mode selects which of the two names is written; the one not selected is the
    // leftover to remove afterwards.
    const std::string& target = securityModeEnabled ? secureFileName : fileName;
    const std::string& other = securityModeEnabled ? fileName : secureFileName;
    // The new text is complete on disk under its name before the other variant goes, so a
    // crash at any moment leaves a complete file to load.
    std::string reason;
    if (!Files::WriteAtomic(target, text, &reason)) {
        Log::Warning("PlayerPrefs::Flush() writing " + target + " failed (" + reason +
                     "); the changes stay in memory and the next Flush tries again");
        // Leaves before the deletion below, because the other variant may be the only complete
        // copy on disk.
        return;
    }
    if (Files::Exists(other) && !Files::Delete(other)) {
        Log::Warning("PlayerPrefs::Flush() deleting the other variant failed: " + other);
    }
    serializedOutput.clear();
}

bool PlayerPrefs::WasReadPlayerPrefsFileEncrypted() {
    EnsureLoaded();
    return wasEncrypted;
}

void PlayerPrefs::EnableEncryption(bool enabled) {
    // Loading must come first: Load sets securityModeEnabled to false, so a choice made before it
    // would be lost.
    EnsureLoaded();
    securityModeEnabled = enabled;
}

void PlayerPrefs::ResetForTests() {
    loaded = false;
    playerPrefsHashtable.clear();
    playerPrefsIndex.clear();
    hashTableChanged = false;
    serializedOutput.clear();
    serializedInput.clear();
    fileName.clear();
    secureFileName.clear();
    bytes = {};
    wasEncrypted = false;
    securityModeEnabled = false;
}

// ---------------------------------------------------------------- table

template <class T>
void PlayerPrefs::SetTyped(const std::string& key, const T& value) {
    // The files must be in memory before the change, since a later Load would clear the table and
    // lose the new value.
    EnsureLoaded();
    Put(playerPrefsHashtable, playerPrefsIndex, key, Value(std::in_place_type<T>, value));
    hashTableChanged = true;
}

void PlayerPrefs::EnsureLoaded() {
    if (!loaded) Load();
}

// Adds or replaces without disturbing the order. A new key in a table of 3 entries is indexed at
// 3, the very place emplace_back then fills; a known key keeps its position and only its value,
// and with it its kind, is replaced.
void PlayerPrefs::Put(Table& table, Index& index, const std::string& key, Value value) {
    const auto [at, added] = index.try_emplace(key, table.size());
    if (added)
        table.emplace_back(key, std::move(value));
    else
        table[at->second].second = std::move(value);
}

// Rebuilds the positions from scratch. Keys are expected to be unique; if one occurred twice,
// emplace would keep the first position.
PlayerPrefs::Index PlayerPrefs::MakeIndex(const Table& table) {
    Index index;
    index.reserve(table.size());
    for (std::size_t i = 0; i < table.size(); ++i) index.emplace(table[i].first, i);
    return index;
}

// The returned pointer leads into the table's vector, so it holds only until the next change of
// the table. Callers read it at once and call Put only when it is null.
const PlayerPrefs::Value* PlayerPrefs::Find(const std::string& key) {
    EnsureLoaded();
    const auto found = playerPrefsIndex.find(key);
    return found == playerPrefsIndex.end() ? nullptr : &playerPrefsHashtable[found->second].second;
}

// Gives the value only when its kind is exactly T; nothing is converted. A key stored by SetLong
// as 5 and read by GetInt logs an error and yields the default, and the stored 5 stays as it is.
template <class T>
T PlayerPrefs::GetTyped(const std::string& key, T defaultValue, bool storeDefault) {
    const Value* value = Find(key);
    if (value == nullptr) {
        if (storeDefault) {
            Put(playerPrefsHashtable, playerPrefsIndex, key, Value(std::in_place_type<T>, defaultValue));
            hashTableChanged = true;
        }
        return defaultValue;
    }
    if (const T* typed = std::get_if<T>(value)) return *typed;
    // A value of unknown type is treated as absent and passed over without an error.
    if (!std::holds_alternative<Unsupported>(*value)) {
        Log::Error("PlayerPrefs: " + key + " holds a " + TypeName(*value) + ", read as " +
                   TypeName(Value(std::in_place_type<T>, defaultValue)) + "; using the default");
    }
    return defaultValue;
}

// ---------------------------------------------------------------- loading

void PlayerPrefs::Load() {
    // Set before any reading, so a call into the store during loading does not start a second
    // load, and a load that found nothing usable is not repeated.
    loaded = true;
    playerPrefsHashtable.clear();
    playerPrefsIndex.clear();
    hashTableChanged = false;
    wasEncrypted = false;
    // Starts off whichever file is read. After loading the enciphered file, a caller that wants to
    // keep that form has to call EnableEncryption(true) before the next Flush, which otherwise
    // writes the plain file and deletes the enciphered one.
    securityModeEnabled = false;
    const std::string folder = Paths::PersistentDataPath();
    fileName = folder + "/" + PLAIN_FILE_NAME;
    secureFileName = folder + "/" + SECURE_FILE_NAME;
    bytes = MakeStoreKey(DeviceId::Get());

    FileContent content = ReadFiles(fileName, secureFileName, bytes);
    // Keep what could not be used out of the way of the next Flush, which would replace it.
    for (const std::string& path : content.unreadablePaths) {
        const std::string aside = path + ".bad";
        if (Files::Rename(path, aside)) {
            Log::Warning("PlayerPrefs: kept " + path + " as " + aside);
        } else {
            Log::Error("PlayerPrefs: could not move " + path + " aside");
        }
    }
    if (!content.damagedPath.empty()) {
        const std::string aside = content.damagedPath + ".bad";
        // A damaged file still gave some entries, so it stays in place and its bytes as read are
        // copied. An unreadable file gave nothing and is moved as a whole, above.
        if (Files::WriteAtomic(aside, content.damagedBytes)) {
            Log::Warning("PlayerPrefs: kept a copy of " + content.damagedPath + " as " + aside);
        } else {
            Log::Error("PlayerPrefs: could not keep a copy of " + content.damagedPath);
        }
    }
    playerPrefsHashtable = std::move(content.table);
    playerPrefsIndex = MakeIndex(playerPrefsHashtable);
    serializedInput = std::move(content.text);
    wasEncrypted = content.encrypted;
}

// Joins two pieces of exactly 4 characters into the 8-byte key. For example, a build piece "ABCD"
// and a device id "7f" give "ABCD7f00", while a longer id counts only with its first 4 characters.
// A change in either piece changes the key that existing enciphered files are read with.
PlayerPrefs::StoreKey PlayerPrefs::MakeStoreKey(std::string_view deviceId) {
    std::string piece = Crypto::AsciiBytes(BuildSettings::GetString(KEY_PIECE_SETTING, ""));
    if (piece.size() != 4) {
        Log::Error(std::string("PlayerPrefs: build setting ") + KEY_PIECE_SETTING +
                   " must be 4 ASCII characters; it is padded or cut to 4");
        piece.resize(4, '0');
    }
    // A device identifier shorter than 4 characters is padded with "0".
    std::string device = Crypto::AsciiBytes(deviceId).substr(0, 4);
    device.resize(4, '0');
    const std::string text = piece + device;
    StoreKey key{};
    for (std::size_t i = 0; i < key.size(); ++i) key[i] = static_cast<std::uint8_t>(text[i]);
    return key;
}

// Tries the enciphered file first and turns to the plain one only when that is missing or
// unusable. Problems are recorded in the result for Load to act on.
PlayerPrefs::FileContent PlayerPrefs::ReadFiles(const std::string& plainPath, const std::string& securePath,
                                                const StoreKey& key) {
    FileContent content;
    std::string sourcePath;
    std::string bytesRead;
    if (Files::Exists(securePath)) {
        std::string why;
        const std::optional<std::string> crypted = Files::ReadAll(securePath, MAX_FILE_BYTES, &why);
        if (!crypted) Log::Warning("PlayerPrefs: " + securePath + " " + why);
        const std::optional<std::string> plain = crypted ? Decrypt(*crypted, key) : std::nullopt;
        if (plain) {
            // Set only after deciphering has succeeded; the plain file is skipped on the strength
            // of this flag.
            content.encrypted = true;
            content.text = *plain;
            sourcePath = securePath;
            bytesRead = *crypted;
        } else {
            Log::Warning("PlayerPrefs: " + securePath + " cannot be read or deciphered; reading " + plainPath +
                         " if present");
            content.unreadablePaths.push_back(securePath);
        }
    }
    if (!content.encrypted && Files::Exists(plainPath)) {
        std::string why;
        if (const std::optional<std::string> text = Files::ReadAll(plainPath, MAX_FILE_BYTES, &why)) {
            // A byte order mark left in place would become part of the first key, which could then
            // not be found. It is dropped from the text but kept in bytesRead, so that a copy set
            // aside matches the file.
            const bool hasByteOrderMark = text->starts_with("\xEF\xBB\xBF");
            content.text = hasByteOrderMark ? text->substr(3) : *text;
            sourcePath = plainPath;
            bytesRead = *text;
        } else {
            Log::Warning("PlayerPrefs: " + plainPath + " " + why + "; starting empty");
            content.unreadablePaths.push_back(plainPath);
        }
    }
    // A line break added by an editor: one LF, and only then a CR before it.
    if (content.text.ends_with('\n')) {
        // At most one line break goes: "x\r\n" becomes "x", "x\n\n" becomes "x\n", and "x\r" is
        // left alone.
        content.text.pop_back();
        if (content.text.ends_with('\r')) content.text.pop_back();
    }
    bool damaged = false;
    content.table = Deserialize(content.text, damaged);
    if (damaged) {
        content.damagedPath = sourcePath;
        // The raw bytes are kept because content.text has already lost its mark and line break
        // and, for the enciphered file, is the deciphered form.
        content.damagedBytes = std::move(bytesRead);
    }
    return content;
}

}  // namespace Utilities
