/*
 * Wraps the JSON library with checks that run from cheapest to dearest: Parse compares the length,
 * scans the nesting without allocating, and only then builds a value.
 */
#include "platform/io/Json.h"

#include <utility>

namespace Json {
namespace {

/// The deepest nesting of arrays and objects in the text, counted without building anything;
/// stops early once `limit` is passed. Brackets inside strings do not count.
int NestingDepth(std::string_view text, int limit) {
    int depth = 0, deepest = 0;
    bool inString = false, escaped = false;
    for (const char c : text) {
        if (inString) {
            // The character after a backslash is skipped, so an escaped quote does not end the
            // string.
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // With a limit of 64, the 65th open bracket returns 65 at once, which Parse sees as
            // too deep.
            if (++depth > deepest && (deepest = depth) > limit) return deepest;
        } else if ((c == ']' || c == '}') && depth > 0) {
            // Bracket kinds are not matched and surplus closers are ignored; judging validity is
            // left to the parser.
            --depth;
        }
    }
    return deepest;
}

std::nullopt_t Reject(std::string* why, std::string reason) {
    if (why) *why = std::move(reason);
    return std::nullopt;
}

}  // namespace

std::optional<Value> Parse(std::string_view text, std::string* why, const Limits& limits) {
    if (text.size() > limits.maxBytes)
        return Reject(why, "longer than " + std::to_string(limits.maxBytes) + " bytes");
    if (NestingDepth(text, limits.maxDepth) > limits.maxDepth)
        return Reject(why, "nested deeper than " + std::to_string(limits.maxDepth) + " levels");
    Value value = Value::parse(text, nullptr, /*allow_exceptions=*/false);
    // With exceptions turned off, the library signals bad input by a discarded value.
    if (value.is_discarded()) return Reject(why, "not valid JSON");
    return std::optional<Value>(std::move(value));
}

std::string Write(const Value& value) {
    // The library's default handler would throw on invalid UTF-8.
    return value.dump(2, ' ', /*ensure_ascii=*/false, Value::error_handler_t::replace);
}

}  // namespace Json
