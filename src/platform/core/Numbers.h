#pragma once
#include <charconv>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <type_traits>

/// Numbers as text in the invariant form: "." as decimal point, whatever the locale.
namespace Numbers {

std::optional<double> ParseDouble(std::string_view text);
std::optional<float> ParseFloat(std::string_view text);

/// Parses the whole text as a T; nullopt for anything else (blanks, a "+" sign, trailing
/// characters, a value out of range).
template <class T>
std::optional<T> Parse(std::string_view text) {
    if constexpr (std::is_same_v<T, double>) {
        return ParseDouble(text);
    } else if constexpr (std::is_same_v<T, float>) {
        return ParseFloat(text);
    } else {
        T number{};
        const char* end = text.data() + text.size();
        const auto [stop, error] = std::from_chars(text.data(), end, number);
        if (error != std::errc() || stop != end) return std::nullopt;
        return number;
    }
}

/// The shortest text that reads back to the same number.
std::string ShortestText(double number);
std::string ShortestText(float number);

}  // namespace Numbers
