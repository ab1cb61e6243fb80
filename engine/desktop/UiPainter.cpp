#include "engine/desktop/UiPainter.h"

#include "engine/ui/TextWrap.h"
#include "platform/Registry.h"

#include <epoxy/gl.h>
#include <stb_image.h>
#include <stb_truetype.h>

#include <cmath>
#include <fstream>
#include <iterator>

#include "platform/Log.h"

namespace gold {

namespace {

const char* kVertex = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";
const char* kFragment = R"(
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
uniform sampler2D uTex;
void main() { fragColor = texture(uTex, vUv) * vColor; }
)";

using text::kRanges;
using text::nextCodePoint;

}  // namespace

struct UiPainter::Atlas {
    unsigned tex = 0;
    int size = 0;
    float ascent = 0, lineHeight = 0;
    std::vector<stbtt_packedchar> chars;  // all ranges, back to back
    int index(std::uint32_t cp) const {
        int base = 0;
        for (auto& r : kRanges) {
            if (cp >= static_cast<std::uint32_t>(r.first) && cp < static_cast<std::uint32_t>(r.first + r.count))
                return base + static_cast<int>(cp) - r.first;
            base += r.count;
        }
        return '?' - 32;
    }
};

unsigned UiPainter::alphaTexture(int w, int h, const unsigned char* pixels) {
    unsigned t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
#ifdef __EMSCRIPTEN__
    // WebGL 2 has no texture swizzle: white pixels carry the coverage as their alpha.
    std::vector<unsigned char> rgba(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4, 255);
    for (std::size_t i = 0; i < rgba.size() / 4; ++i) rgba[i * 4 + 3] = pixels[i];
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
#else
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, w, h, 0, GL_RED, GL_UNSIGNED_BYTE, pixels);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // White, with the one channel as coverage.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, GL_ONE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, GL_ONE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, GL_ONE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_RED);
#endif
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return t;
}

UiPainter::UiPainter(const char* header, const std::filesystem::path& fontFile, std::filesystem::path picturesDir)
    : program_(header, kVertex, kFragment, "ui"), picturesDir_(std::move(picturesDir)) {
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 8 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 8 * sizeof(float), reinterpret_cast<void*>(2 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, 8 * sizeof(float), reinterpret_cast<void*>(4 * sizeof(float)));
    glBindVertexArray(0);

    const unsigned char one = 255;
    white_ = alphaTexture(1, 1, &one);
    constexpr int kDisc = 128;
    std::vector<unsigned char> disc(kDisc * kDisc);
    for (int y = 0; y < kDisc; ++y)
        for (int x = 0; x < kDisc; ++x) {
            float dx = static_cast<float>(x) + 0.5f - kDisc / 2.0f, dy = static_cast<float>(y) + 0.5f - kDisc / 2.0f;
            float edge = kDisc / 2.0f - std::sqrt(dx * dx + dy * dy);
            disc[static_cast<std::size_t>(y * kDisc + x)] = static_cast<unsigned char>(std::clamp(edge, 0.0f, 1.0f) * 255);
        }
    disc_ = alphaTexture(kDisc, kDisc, disc.data());

    std::ifstream in(fontFile, std::ios::binary);
    if (in) fontData_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    stbtt_fontinfo probe;
    if (fontData_.empty() || !stbtt_InitFont(&probe, fontData_.data(), stbtt_GetFontOffsetForIndex(fontData_.data(), 0))) {
        fontData_.clear();
        logger().warning("font " + fontFile.string() + " could not be read; texts are not drawn");
    }
}

UiPainter::~UiPainter() {
    for (auto& [k, a] : atlases_) glDeleteTextures(1, &a->tex);
    for (auto& [k, t] : pictures_)
        if (t.id) glDeleteTextures(1, &t.id);
    glDeleteTextures(1, &white_);
    glDeleteTextures(1, &disc_);
    glDeleteBuffers(1, &vbo_);
    glDeleteVertexArrays(1, &vao_);
}

UiPainter::Atlas& UiPainter::atlas(float sizePx) {
    const int px = text::glyphPixels(sizePx);
    auto& slot = atlases_[px];
    if (slot) return *slot;
    slot = std::make_unique<Atlas>();
    Atlas& a = *slot;
    int total = 0;
    for (auto& r : kRanges) total += r.count;
    a.chars.resize(static_cast<std::size_t>(total));
    const int oversample = px <= 20 ? 2 : 1;
    std::vector<unsigned char> pixels;
    // The smallest square that holds every glyph.
    for (a.size = 256; a.size <= 4096; a.size *= 2) {
        pixels.assign(static_cast<std::size_t>(a.size * a.size), 0);
        stbtt_pack_context pc;
        stbtt_PackBegin(&pc, pixels.data(), a.size, a.size, 0, 1, nullptr);
        stbtt_PackSetOversampling(&pc, static_cast<unsigned>(oversample), static_cast<unsigned>(oversample));
        std::vector<stbtt_pack_range> ranges;
        int offset = 0;
        for (auto& r : kRanges) {
            stbtt_pack_range pr{};
            pr.font_size = static_cast<float>(px);
            pr.first_unicode_codepoint_in_range = r.first;
            pr.num_chars = r.count;
            pr.chardata_for_range = a.chars.data() + offset;
            ranges.push_back(pr);
            offset += r.count;
        }
        const int ok = stbtt_PackFontRanges(&pc, fontData_.data(), 0, ranges.data(), static_cast<int>(ranges.size()));
        stbtt_PackEnd(&pc);
        if (ok) break;
    }
    a.size = std::min(a.size, 4096);
    stbtt_fontinfo info;
    stbtt_InitFont(&info, fontData_.data(), stbtt_GetFontOffsetForIndex(fontData_.data(), 0));
    int asc = 0, desc = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &asc, &desc, &gap);
    float scale = stbtt_ScaleForPixelHeight(&info, static_cast<float>(px));
    a.ascent = static_cast<float>(asc) * scale;
    a.lineHeight = static_cast<float>(asc - desc + gap) * scale;
    a.tex = alphaTexture(a.size, a.size, pixels.data());
    return a;
}

const UiPainter::Texture* UiPainter::pictureTexture(const std::string& name) {
    auto it = pictures_.find(name);
    if (it == pictures_.end()) {
        Texture t;
        int n = 0;
        std::string file = (picturesDir_ / (name + ".png")).string();
        // Only plain names stay inside the pictures folder.
        if (unsigned char* px = isPlainAssetName(name) ? stbi_load(file.c_str(), &t.w, &t.h, &n, 4) : nullptr) {
            glGenTextures(1, &t.id);
            glBindTexture(GL_TEXTURE_2D, t.id);
            // Files list rows from the top; the screen's y goes up.
            std::vector<unsigned char> flipped(static_cast<std::size_t>(t.w * t.h * 4));
            for (int y = 0; y < t.h; ++y)
                std::copy_n(px + static_cast<std::ptrdiff_t>((t.h - 1 - y) * t.w * 4), t.w * 4,
                            flipped.begin() + static_cast<std::ptrdiff_t>(y * t.w * 4));
            stbi_image_free(px);
            t.opaque = true;
            for (std::size_t i = 3; i < flipped.size() && t.opaque; i += 4) t.opaque = flipped[i] == 255;
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.w, t.h, 0, GL_RGBA, GL_UNSIGNED_BYTE, flipped.data());
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        }
        it = pictures_.emplace(name, t).first;
    }
    return it->second.id ? &it->second : nullptr;
}

void UiPainter::prepare(std::initializer_list<float> sizes) {
    if (!hasFont()) return;
    for (float px : sizes) atlas(px);
}

void UiPainter::begin(int w, int h) {
    w_ = std::max(w, 1);
    h_ = std::max(h, 1);
    drawCalls_ = 0;
    verts_.clear();
    batchTex_ = 0;
    batchBlend_ = true;
    glViewport(0, 0, w_, h_);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    program_.use();
    glUniform2f(program_.uniform("uScreen"), static_cast<float>(w_), static_cast<float>(h_));
    glUniform1i(program_.uniform("uTex"), 0);
}

void UiPainter::quad(unsigned tex, const PixelRect& r, float u0, float v0, float u1, float v1, Color c,
                     bool opaqueTexture) {
    const bool blend = !(opaqueTexture && c.a >= 1.f);
    if (tex != batchTex_ || blend != batchBlend_) {
        flush();
        batchTex_ = tex;
        batchBlend_ = blend;
    }
    const float q[6][4] = {{r.x0, r.y0, u0, v0}, {r.x1, r.y0, u1, v0}, {r.x1, r.y1, u1, v1},
                           {r.x0, r.y0, u0, v0}, {r.x1, r.y1, u1, v1}, {r.x0, r.y1, u0, v1}};
    for (auto& v : q) verts_.insert(verts_.end(), {v[0], v[1], v[2], v[3], c.r, c.g, c.b, c.a});
}

void UiPainter::flush() {
    if (verts_.empty()) return;
    if (batchBlend_) glEnable(GL_BLEND);
    else glDisable(GL_BLEND);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, batchTex_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts_.size() * sizeof(float)), verts_.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(verts_.size() / 8));
    ++drawCalls_;
    verts_.clear();
}

void UiPainter::end() {
    flush();
    glBindVertexArray(0);
    glDisable(GL_BLEND);
}

void UiPainter::rect(const PixelRect& r, Color c) { quad(white_, r, 0, 0, 1, 1, c, true); }

void UiPainter::frame(const PixelRect& r, float t, Color c) {
    rect({r.x0, r.y0, r.x1, r.y0 + t}, c);
    rect({r.x0, r.y1 - t, r.x1, r.y1}, c);
    rect({r.x0, r.y0 + t, r.x0 + t, r.y1 - t}, c);
    rect({r.x1 - t, r.y0 + t, r.x1, r.y1 - t}, c);
}

void UiPainter::circle(Vec2 p, float radius, Color c) {
    quad(disc_, {p.x - radius, p.y - radius, p.x + radius, p.y + radius}, 0, 0, 1, 1, c);
}

bool UiPainter::picture(const PixelRect& r, const std::string& name, Color tint) {
    if (name.empty()) return false;
    const Texture* t = pictureTexture(name);
    if (!t) return false;
    quad(t->id, r, 0, 0, 1, 1, tint, t->opaque);
    return true;
}

bool UiPainter::nineSlice(const PixelRect& r, const std::string& name, Color tint, float b, float texels) {
    if (name.empty()) return false;
    const Texture* t = pictureTexture(name);
    if (!t) return false;
    b = std::min({b, r.w() / 2, r.h() / 2});
    const float xs[4] = {r.x0, r.x0 + b, r.x1 - b, r.x1}, ys[4] = {r.y0, r.y0 + b, r.y1 - b, r.y1};
    const float u = texels / static_cast<float>(t->w), v = texels / static_cast<float>(t->h);
    const float us[4] = {0, u, 1 - u, 1}, vs[4] = {0, v, 1 - v, 1};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) quad(t->id, {xs[i], ys[j], xs[i + 1], ys[j + 1]}, us[i], vs[j], us[i + 1], vs[j + 1], tint, t->opaque);
    return true;
}

float UiPainter::textWidth(const std::string& s, float sizePx) {
    if (!hasFont()) return 0;
    Atlas& a = atlas(sizePx);
    float w = 0;
    for (std::size_t i = 0; i < s.size();) w += a.chars[static_cast<std::size_t>(a.index(nextCodePoint(s, i)))].xadvance;
    return w;
}

void UiPainter::text(const std::string& s, const PixelRect& box, float sizePx, Color c, TextAlign align) {
    if (!hasFont() || s.empty() || sizePx < 1) return;
    Atlas& a = atlas(sizePx);
    auto width = [&](const std::string& t) { return textWidth(t, sizePx); };
    const std::vector<std::string> lines = text::wrapLines(s, box.w(), width);

    const float total = a.lineHeight * static_cast<float>(lines.size());
    float top = box.y0 + (box.h() + total) * 0.5f;  // y up
    for (auto& l : lines) {
        float x = align == TextAlign::Centre ? box.x0 + (box.w() - width(l)) * 0.5f : box.x0;
        x = std::round(x);
        float baseline = std::round(top - a.ascent);
        float penX = x, penY = 0;  // stb lays out with y down from the baseline
        for (std::size_t i = 0; i < l.size();) {
            int idx = a.index(nextCodePoint(l, i));
            stbtt_aligned_quad q;
            stbtt_GetPackedQuad(a.chars.data(), a.size, a.size, idx, &penX, &penY, &q, 0);
            quad(a.tex, {q.x0, baseline - q.y1, q.x1, baseline - q.y0}, q.s0, q.t1, q.s1, q.t0, c);
        }
        top -= a.lineHeight;
    }
}

}  // namespace gold
