// The preference text: entries, escaping, value kinds and their text forms, and the cipher of
// the enciphered variant. Part of Utilities::PlayerPrefs (see PlayerPrefs.h).
#include <type_traits>

#include "platform/core/Log.h"
#include "platform/core/Numbers.h"
#include "platform/crypto/Crypto.h"
#include "store/PlayerPrefs.h"

namespace Utilities {
namespace {

/// Splits at every occurrence of the separator; empty pieces are kept.
std::vector<std::string_view> Split(std::string_view text, std::string_view separator) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    for (std::size_t at = text.find(separator); at != std::string_view::npos; at = text.find(separator, start)) {
        pieces.push_back(text.substr(start, at - start));
        // Searching resumes behind the match, so two separators in a row give an empty piece
        // between them. The separator must not be empty, or the position would never advance.
        start = at + separator.size();
    }
    // The rest after the last separator, or the whole text when there is none, so the result holds
    // at least one piece. The pieces are views into the text, which must outlive them; the
    // separator need not.
    pieces.push_back(text.substr(start));
    return pieces;
}

// Copies the text in one pass from left to right. Inserted text is not searched again, so doubling
// a backslash cannot run on into its own output. The searched text must not be empty.
std::string ReplaceAll(std::string text, std::string_view from, std::string_view to) {
    std::string result;
    std::size_t start = 0;
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, start)) {
        result.append(text, start, at - start).append(to);
        start = at + from.size();
    }
    return result.append(text, start, std::string::npos);
}

// Accepts "true" and "false" in any letter case, which covers the "True" and "False" that TextForm
// writes. Nothing is trimmed: a blank or a digit such as "1" gives nullopt, and Deserialize then
// skips the entry.
std::optional<bool> ParseBool(std::string_view text) {
    auto equalsIgnoringCase = [text](std::string_view word) {
        if (text.size() != word.size()) return false;
        for (std::size_t i = 0; i < word.size(); ++i) {
            // Setting bit 0x20 turns an ASCII capital into its small letter: 'T' is 0x54 and
            // becomes 0x74, 't'.
            if ((text[i] | 0x20) != (word[i] | 0x20)) return false;
        }
        return true;
    };
    if (equalsIgnoringCase("true")) return true;
    if (equalsIgnoringCase("false")) return false;
    return std::nullopt;
}

// A view of the key's own bytes, without a copy, so the array must outlive it. The explicit size
// keeps zero bytes in the key from ending it early.
std::string_view KeyBytes(const std::array<std::uint8_t, 8>& key) {
    return {reinterpret_cast<const char*>(key.data()), key.size()};
}

}  // namespace

// Writes the entries in table order; key "a;b" with the integer 5 becomes "a\;b : 5 :
// System.Int32". An empty table gives an empty text.
std::string PlayerPrefs::Serialize(const Table& table) {
    const std::string entrySeparator = " " + PARAMETERS_SEPERATOR + " ";
    const std::string fieldSeparator = " " + KEY_VALUE_SEPERATOR + " ";
    std::string output;
    for (const auto& [key, value] : table) {
        if (!output.empty()) output += entrySeparator;  // every entry holds its separators, so is never empty
        output += EscapeNonSeperators(key, seperators);
        output += fieldSeparator;
        output += EscapeNonSeperators(TextForm(value), seperators);
        output += fieldSeparator;
        // The type name goes out unescaped, because for an Unsupported value it may hold the raw
        // rest of an entry, separators included.
        output += TypeName(value);
    }
    return output;
}

// Splits into entries, then fields, and only then removes the escapes: a key holding " : " is
// stored with " \: ", which does not match the separator until it is unescaped. A bad entry does
// not stop the reading of those after it.
PlayerPrefs::Table PlayerPrefs::Deserialize(std::string_view input, bool& damaged) {
    const std::string fieldSeparator = " " + KEY_VALUE_SEPERATOR + " ";
    Table table;
    Index index;
    for (const std::string_view piece : Split(input, " " + PARAMETERS_SEPERATOR + " ")) {
        // Empty input gives one empty piece, and so do two entry separators in a row; neither
        // counts as damage.
        if (piece.empty()) continue;
        const std::vector<std::string_view> fields = Split(piece, fieldSeparator);
        const std::string count = std::to_string(fields.size());
        if (fields.size() < 3) {
            Log::Warning("PlayerPrefs::Deserialize() parameterContent has " + count + " elements, entry skipped");
            damaged = true;
            continue;
        }
        const std::string key = DeEscapeNonSeperators(std::string(fields[0]), seperators);
        const std::string text = DeEscapeNonSeperators(std::string(fields[1]), seperators);
        const std::string typeName(fields[2]);
        std::optional<Value> value = GetTypeValue(typeName, text);
        // Nullopt means a known type whose text does not parse, such as "abc" under
        // "System.Int32". An unknown type name does give a value and is handled below.
        if (!value) {
            Log::Warning("PlayerPrefs::Deserialize() the value of " + key + " is not a valid " + typeName +
                         ", entry skipped");
            damaged = true;
            continue;
        }
        if (auto* unknown = std::get_if<Unsupported>(&*value)) {
            // A damaged separator merges two entries into one whose type name holds the rest of
            // the other; the whole rest is kept so that the entry is written back as it was read.
            unknown->typeName = std::string(piece.substr(fields[0].size() + fields[1].size() + 2 * fieldSeparator.size()));
            Log::Warning("PlayerPrefs::Deserialize() the type name of " + key + " is unknown, entry kept as read");
            damaged = true;
        } else if (fields.size() > 3) {
            // With a known type the first three fields are used and the surplus is dropped from
            // the table, so the damage flag is what marks the loss.
            Log::Warning("PlayerPrefs::Deserialize() parameterContent has " + count + " elements");
            damaged = true;
        }
        Put(table, index, key, std::move(*value));  // a key that occurs twice: the last one wins
    }
    return table;
}

// The store key serves as both DES key and initialisation vector, and Decrypt must pass the same
// pair. Empty text stays empty instead of becoming a cipher block, which Decrypt mirrors.
std::string PlayerPrefs::Encrypt(std::string_view originalString, const StoreKey& key) {
    if (originalString.empty()) return {};
    return Crypto::Base64Encode(Crypto::DesCbcEncrypt(originalString, KeyBytes(key), KeyBytes(key)));
}

std::optional<std::string> PlayerPrefs::Decrypt(std::string_view cryptedString, const StoreKey& key) {
    if (cryptedString.empty()) return std::string();
    const std::optional<std::string> crypted = Crypto::Base64Decode(cryptedString);
    if (!crypted) return std::nullopt;
    return Crypto::DesCbcDecrypt(*crypted, KeyBytes(key), KeyBytes(key));
}

// Three outcomes: a value of the named kind, nullopt when the text does not parse as that kind, or
// Unsupported for an unknown name. The names must match those in TypeName, or written entries
// would come back as Unsupported.
std::optional<PlayerPrefs::Value> PlayerPrefs::GetTypeValue(const std::string& typeName, const std::string& value) {
    auto make = [](auto parsed) -> std::optional<Value> {
        using T = typename decltype(parsed)::value_type;
        if (!parsed) return std::nullopt;
        // Naming the alternative fixes the kind to the parsed type, leaving no choice to the
        // variant's converting constructor.
        return Value(std::in_place_type<T>, *parsed);
    };
    if (typeName == "System.String") return Value(std::in_place_type<std::string>, value);
    if (typeName == "System.Int32") return make(Numbers::Parse<std::int32_t>(value));
    if (typeName == "System.Boolean") return make(ParseBool(value));
    if (typeName == "System.Single") return make(Numbers::Parse<float>(value));
    if (typeName == "System.Int64") return make(Numbers::Parse<std::int64_t>(value));
    if (typeName == "System.Double") return make(Numbers::Parse<double>(value));
    Log::Error("Unsupported type: " + typeName);
    return Value(std::in_place_type<Unsupported>, Unsupported{value, typeName});
}

// GetTypeValue reads this form back, so the two must agree for each kind.
std::string PlayerPrefs::TextForm(const Value& value) {
    return std::visit(
        [](const auto& v) -> std::string {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::string>) return v;
            else if constexpr (std::is_same_v<T, bool>) return v ? "True" : "False";
            else if constexpr (std::is_floating_point_v<T>) return Numbers::ShortestText(v);
            else if constexpr (std::is_integral_v<T>) return std::to_string(v);
            else return v.text;
        },
        value);
}

std::string PlayerPrefs::TypeName(const Value& value) {
    static constexpr std::array<const char*, 6> NAMES = {"System.String", "System.Int32",  "System.Boolean",
                                                         "System.Single", "System.Int64", "System.Double"};
    // Unsupported is the seventh alternative and has no place in the six names, so it must be
    // taken out before the lookup. The names follow the order of the alternatives in Value: an
    // Int64 has index 4.
    if (const auto* unsupported = std::get_if<Unsupported>(&value)) return unsupported->typeName;
    return NAMES[value.index()];
}

std::string PlayerPrefs::EscapeNonSeperators(std::string inputToEscape, const std::array<std::string, 2>& seperators) {
    // Backslashes are doubled first; done last, this would also double the ones added before
    // separators, and ";" would come back as "\;". In this order "a\;" becomes "a\\;" and then
    // "a\\\;".
    std::string escaped = ReplaceAll(std::move(inputToEscape), "\\", "\\\\");
    for (const std::string& seperator : seperators) escaped = ReplaceAll(std::move(escaped), seperator, "\\" + seperator);
    return escaped;
}

std::string PlayerPrefs::DeEscapeNonSeperators(std::string inputToDeEscape,
                                               const std::array<std::string, 2>& seperators) {
    std::string text = std::move(inputToDeEscape);
    // Every separator in escaped text has its own backslash directly before it. Taking that one
    // away leaves only doubled backslashes for the last step: "a\\\;" becomes "a\\;" and then
    // "a\;".
    for (const std::string& seperator : seperators) text = ReplaceAll(std::move(text), "\\" + seperator, seperator);
    return ReplaceAll(std::move(text), "\\\\", "\\");
}

}  // namespace Utilities
