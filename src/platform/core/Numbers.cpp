#include "platform/core/Numbers.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

// The C++ library of the browser build has integer conversions only; there the C functions
// stand in (the game never changes the C locale, so "." stays the decimal point).
#if defined(__cpp_lib_to_chars)
#define POLYGEM_FLOAT_CHARCONV 1
#else
#define POLYGEM_FLOAT_CHARCONV 0
#endif

namespace Numbers {
namespace {

template <class T>
std::optional<T> ParseReal(std::string_view text) {
#if POLYGEM_FLOAT_CHARCONV
    T number{};
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, number);
    if (error != std::errc() || stop != end) return std::nullopt;
    return number;
#else
    // What the C functions accept beyond the invariant form: leading blanks, "+", hexadecimal.
    if (text.empty() || text.front() == ' ' || text.front() == '\t' || text.front() == '\n' || text.front() == '+')
        return std::nullopt;
    const std::string whole(text);
    const std::size_t digits = whole[0] == '-' ? 1 : 0;
    if (whole.size() > digits + 1 && whole[digits] == '0' && (whole[digits + 1] | 0x20) == 'x') return std::nullopt;
    char* stop = nullptr;
    errno = 0;
    T number{};
    if constexpr (std::is_same_v<T, float>) number = std::strtof(whole.c_str(), &stop);
    else number = std::strtod(whole.c_str(), &stop);
    if (stop != whole.c_str() + whole.size() || errno == ERANGE) return std::nullopt;
    return number;
#endif
}

template <class T>
std::string Shortest(T number) {
    char buffer[64];
#if POLYGEM_FLOAT_CHARCONV
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, number);
    return std::string(buffer, result.ptr);
#else
    // The fewest significant digits that read back, then the plain form when it is no longer
    // than the exponent form ("100", not "1e+02"), as the library conversion chooses.
    constexpr int MOST = std::is_same_v<T, float> ? 9 : 17;
    const auto readsBack = [number](const char* text) {
        const std::optional<T> back = ParseReal<T>(text);
        return back && *back == number;
    };
    int digits = 1;
    while (digits < MOST) {
        std::snprintf(buffer, sizeof buffer, "%.*g", digits, static_cast<double>(number));
        if (readsBack(buffer)) break;
        ++digits;
    }
    std::snprintf(buffer, sizeof buffer, "%.*g", digits, static_cast<double>(number));
    std::string best = buffer;
    if (best.find('e') != std::string::npos && std::isfinite(number) && std::fabs(number) < 1e21) {
        for (int decimals = 0; decimals <= 25; ++decimals) {
            std::snprintf(buffer, sizeof buffer, "%.*f", decimals, static_cast<double>(number));
            if (!readsBack(buffer)) continue;
            if (std::string(buffer).size() <= best.size()) best = buffer;
            break;
        }
    }
    return best;
#endif
}

}  // namespace

std::optional<double> ParseDouble(std::string_view text) { return ParseReal<double>(text); }
std::optional<float> ParseFloat(std::string_view text) { return ParseReal<float>(text); }
std::string ShortestText(double number) { return Shortest(number); }
std::string ShortestText(float number) { return Shortest(number); }

}  // namespace Numbers
