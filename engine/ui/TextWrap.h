#pragma once
// How a text is cut into lines and which glyph each character shows: shared by the painter,
// which draws with its glyph atlases, and the layout check, which measures with the same font
// without a window, so both see the same lines.
#include <cstdint>
#include <string>
#include <vector>

namespace gold::text {

// The characters the atlases hold: Latin-1, punctuation, arrows and shapes; any other shows '?'.
struct Range {
    int first, count;
};
inline constexpr Range kRanges[] = {{32, 95}, {160, 96}, {0x2010, 0x30}, {0x2190, 0x70}, {0x25A0, 0x60}};

// Next code point of a UTF-8 text; a broken byte reads as '?'.
inline std::uint32_t nextCodePoint(const std::string& s, std::size_t& i) {
    auto b = static_cast<unsigned char>(s[i++]);
    if (b < 0x80) return b;
    int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : -1;
    if (extra < 0) return '?';
    std::uint32_t cp = b & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
        if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return '?';
        cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
    }
    return cp;
}

// The code point that is drawn for `cp`.
inline std::uint32_t shown(std::uint32_t cp) {
    for (auto& r : kRanges)
        if (cp >= static_cast<std::uint32_t>(r.first) && cp < static_cast<std::uint32_t>(r.first + r.count)) return cp;
    return '?';
}

// The pixel size of the glyphs drawn for a requested size.
inline int glyphPixels(float sizePx) {
    const long px = sizePx < 0 ? 6 : static_cast<long>(sizePx + 0.5f);
    return static_cast<int>(px < 6 ? 6 : px > 160 ? 160 : px);
}

// Greedy word wrap at `maxWidth`; explicit line breaks are kept. A word wider than the line
// stands alone on its own line (and overflows it).
template <class Width>
std::vector<std::string> wrapLines(const std::string& s, float maxWidth, Width&& width) {
    std::vector<std::string> lines;
    std::string line, word;
    auto pushWord = [&] {
        if (word.empty()) return;
        std::string joined = line.empty() ? word : line + " " + word;
        if (!line.empty() && width(joined) > maxWidth) {
            lines.push_back(line);
            line = word;
        } else {
            line = joined;
        }
        word.clear();
    };
    for (char ch : s) {
        if (ch == ' ') pushWord();
        else if (ch == '\n') {
            pushWord();
            lines.push_back(line);
            line.clear();
        } else word += ch;
    }
    pushWord();
    lines.push_back(line);
    return lines;
}

}  // namespace gold::text
