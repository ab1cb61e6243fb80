#pragma once
// The game's font measured without a window: widths and line heights as the painter draws them
// (the same glyph sizes and advances its atlases hold).
#include <filesystem>
#include <memory>
#include <string>

namespace gold::check {

class FontMetrics {
public:
    // Throws std::runtime_error naming the file when it is no font.
    explicit FontMetrics(const std::filesystem::path& file);
    ~FontMetrics();
    FontMetrics(const FontMetrics&) = delete;
    FontMetrics& operator=(const FontMetrics&) = delete;

    // In pixels, for text drawn at `sizePx`.
    float width(const std::string& utf8, float sizePx) const;
    float lineHeight(float sizePx) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace gold::check
