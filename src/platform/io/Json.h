#pragma once
#include <cstddef>
#include <exception>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

/// JSON of plain records: fields by name, objects keep the order in which members were added
/// (a record writes its fields in declaration order), pretty text indented by 2 blanks.
///
/// Every parse here is safe for text from outside the program (saved files, settings, level
/// files, server replies): the text is checked against `Limits` before anything is built, so a
/// hostile file cannot exhaust the stack or the memory, and the result is moved out, never
/// copied.
namespace Json {

/// A JSON value whose object members keep their insertion order.
using Value = nlohmann::ordered_json;

/// Bounds on outside JSON. The defaults suit every file and reply the game reads.
struct Limits {
    /// Longest accepted text, in bytes.
    std::size_t maxBytes = 16 * 1024 * 1024;
    /// Deepest accepted nesting of arrays and objects (a flat object is depth 1).
    int maxDepth = 64;
};

/// Parses text; nullopt when it is not valid JSON, is longer than `limits.maxBytes` or nests
/// deeper than `limits.maxDepth`. When `why` is given it receives a short reason for the log
/// ("nested deeper than 64 levels", …). Never throws.
std::optional<Value> Parse(std::string_view text, std::string* why = nullptr, const Limits& limits = {});
/// Pretty text, 2 blanks per level, no final line break; invalid UTF-8 in strings becomes U+FFFD.
std::string Write(const Value& value);

/// Reads a record declared with POLYGEM_JSON_RECORD; nullopt when the text is not JSON (within
/// the default limits) or a member has the wrong type. Missing members keep the record's
/// default values. Never throws.
template <class T>
std::optional<T> ReadRecord(std::string_view text) {
    std::optional<Value> value = Parse(text);
    if (!value) return std::nullopt;
    try {
        return value->get<T>();
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

/// Pretty text of a record declared with POLYGEM_JSON_RECORD.
template <class T>
std::string WriteRecord(const T& record) {
    return Write(Value(record));
}

}  // namespace Json

/// Declares the JSON form of a plain record, beside the struct in its namespace: members are
/// written by name in the order listed; when reading, a missing member keeps its default.
#define POLYGEM_JSON_RECORD(Type, ...)                                                              \
    inline void to_json(::Json::Value& nlohmann_json_j, const Type& nlohmann_json_t) {              \
        NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(NLOHMANN_JSON_TO, __VA_ARGS__))                    \
    }                                                                                               \
    inline void from_json(const ::Json::Value& nlohmann_json_j, Type& nlohmann_json_t) {            \
        const Type nlohmann_json_default_obj{};                                                     \
        NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(NLOHMANN_JSON_FROM_WITH_DEFAULT, __VA_ARGS__))     \
    }
