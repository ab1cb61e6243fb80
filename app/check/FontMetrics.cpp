/*
 * Measures text from a font file held in memory, through stb_truetype and with no window. The
 * constructor reads and parses the bytes once; the measuring methods then turn the font's own
 * units into pixels by one shared scale, so widths and line heights go with the same glyph size.
 */
#include "app/check/FontMetrics.h"

#include <stb_truetype.h>

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <vector>

#include "engine/ui/TextWrap.h"

namespace gold::check {

struct FontMetrics::Impl {
    std::vector<unsigned char> data;
    // Points into `data`, so those bytes must stay put as long as this is used.
    stbtt_fontinfo info{};
    float scale(float sizePx) const { return stbtt_ScaleForPixelHeight(&info, static_cast<float>(text::glyphPixels(sizePx))); }
};

FontMetrics::FontMetrics(const std::filesystem::path& file) : impl_(std::make_unique<Impl>()) {
    std::ifstream in(file, std::ios::binary);
    if (in) impl_->data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (impl_->data.empty() ||
        !stbtt_InitFont(&impl_->info, impl_->data.data(), stbtt_GetFontOffsetForIndex(impl_->data.data(), 0)))
        throw std::runtime_error(file.string() + ": not a font that can be read");
}

FontMetrics::~FontMetrics() = default;

float FontMetrics::width(const std::string& s, float sizePx) const {
    const float k = impl_->scale(sizePx);
    float w = 0;
    for (std::size_t i = 0; i < s.size();) {
        int advance = 0, bearing = 0;
        // nextCodePoint moves `i` on, which is why the loop has no step of its own; kerning is not
        // added.
        stbtt_GetCodepointHMetrics(&impl_->info, static_cast<int>(text::shown(text::nextCodePoint(s, i))), &advance, &bearing);
        w += k * static_cast<float>(advance);
    }
    return w;
}

float FontMetrics::lineHeight(float sizePx) const {
    int asc = 0, desc = 0, gap = 0;
    stbtt_GetFontVMetrics(&impl_->info, &asc, &desc, &gap);
    // The descent is negative below the baseline, so subtracting it adds: 800 - (-200) + 0 gives
    // 1000 units.
    return static_cast<float>(asc - desc + gap) * impl_->scale(sizePx);
}

}  // namespace gold::check
