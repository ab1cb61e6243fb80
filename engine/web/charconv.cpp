/*
 * Supplies std::to_chars and std::from_chars for float and double on top of snprintf, strtof and
 * strtod. Writing searches for the shortest text that parses back to the same value; reading
 * checks the first characters, leaves the rest to the C parser and maps its end position back to
 * the caller's range.
 */
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// A float goes through strtof directly, since rounding to double first and then to float can give
// a neighbouring value.
template <typename T>
T parse(const char* s, char** end) {
    if constexpr (sizeof(T) == sizeof(float)) return std::strtof(s, end);
    else return std::strtod(s, end);
}

// The fewest characters that read back as the same value, as printf's %f or %e would write
// them; %f on a tie.
template <typename T>
std::string shortest(T v) {
    // This many significant digits identify a value exactly. The digit before the point counts
    // too, so p stops at 8 or 16.
    constexpr int maxDigits = sizeof(T) == sizeof(float) ? 9 : 17;
    char buf[400];
    std::string sci;
    for (int p = 0; p < maxDigits; ++p) {
        std::snprintf(buf, sizeof buf, "%.*e", p, static_cast<double>(v));
        if (parse<T>(buf, nullptr) == v) {
            sci = buf;
            break;
        }
    }
    std::string fixed;
    for (int p = 0; p <= 40; ++p) {
        const int n = std::snprintf(buf, sizeof buf, "%.*f", p, static_cast<double>(v));
        if (n > 0 && n < static_cast<int>(sizeof buf) && parse<T>(buf, nullptr) == v) {
            fixed = buf;
            break;
        }
    }
    // fixed is empty for a value such as 1e-300, which 40 decimals cannot show. 100000 becomes
    // 1e+05, one character shorter, while 10000 ties with 1e+04 and stays fixed.
    if (fixed.empty() || (!sci.empty() && sci.size() < fixed.size())) return sci;
    return fixed;
}

template <typename T>
std::to_chars_result write(char* first, char* last, T v) {
    const std::string s = shortest(v);
    if (static_cast<std::size_t>(last - first) < s.size()) return {last, std::errc::value_too_large};
    std::memcpy(first, s.data(), s.size());
    return {first + s.size(), std::errc()};
}

template <typename T>
std::from_chars_result read(const char* first, const char* last, T& value) {
    // What from_chars takes: an optional minus, then decimal digits, a point, an exponent (or
    // inf / nan); no spaces, no plus, no hexadecimal.
    std::string text(first, last);
    const std::size_t i = !text.empty() && text[0] == '-' ? 1 : 0;
    if ( i >= text.size() || !(std::isdigit(static_cast<unsigned char>(text[i])) || text[i] == '.' ||
                                               text[i] == 'i' || text[i] == 'I' || text[i] == 'n' || text[i] == 'N'))
        return {first, std::errc::invalid_argument};
    // The C parser would take 0x1F as hexadecimal; cut to 0, the text reads as zero and stop
    // points at the x.
    if (text.size() > i + 1 && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) text.resize(i + 1);
    errno = 0;
    char* end = nullptr;
    const T v = parse<T>(text.c_str(), &end);
    if (end == text.c_str()) return {first, std::errc::invalid_argument};
    const char* stop = first + (end - text.c_str());
    // value stays untouched here, as on the invalid returns.
    if (errno == ERANGE) return {stop, std::errc::result_out_of_range};
    value = v;
    return {stop, std::errc()};
}

}  // namespace

namespace std {
to_chars_result to_chars(char* first, char* last, float value) { return write(first, last, value); }
to_chars_result to_chars(char* first, char* last, double value) { return write(first, last, value); }
from_chars_result from_chars(const char* first, const char* last, float& value, chars_format) { return read(first, last, value); }
from_chars_result from_chars(const char* first, const char* last, double& value, chars_format) { return read(first, last, value); }
}  // namespace std
