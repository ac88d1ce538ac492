#include "platform/io/Json.h"

namespace Json {

std::optional<Value> Parse(std::string_view text) {
    Value value = Value::parse(text, nullptr, /*allow_exceptions=*/false);
    if (value.is_discarded()) return std::nullopt;
    return value;
}

std::string Write(const Value& value) {
    return value.dump(2, ' ', /*ensure_ascii=*/false, Value::error_handler_t::replace);
}

}  // namespace Json
