#pragma once
// The TOML parser (3.3.0) reaches an "unreachable" point when it asks whether some characters
// are whitespace (U+00A1 to U+0499, U+2C5E to U+3057 but U+3000, U+FB26 to U+FEFE); the TOML
// targets leave those inputs out until the library mends it.
#include <cstddef>
#include <cstdint>

namespace gold::fuzz {
inline bool asksTheParsersFaultyWhitespaceTable(const std::uint8_t* data, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) {
        char32_t cp = 0;
        if ((data[i] & 0xE0) == 0xC0 && i + 1 < size) {
            cp = ((data[i] & 0x1Fu) << 6) | (data[i + 1] & 0x3Fu);
        } else if ((data[i] & 0xF0) == 0xE0 && i + 2 < size) {
            cp = ((data[i] & 0x0Fu) << 12) | ((data[i + 1] & 0x3Fu) << 6) | (data[i + 2] & 0x3Fu);
        } else {
            continue;
        }
        if ((cp >= 0xA1 && cp <= 0x499) || (cp >= 0x2C5E && cp <= 0x3057 && cp != 0x3000) || (cp >= 0xFB26 && cp <= 0xFEFE))
            return true;
    }
    return false;
}
}  // namespace gold::fuzz
