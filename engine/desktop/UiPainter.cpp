/*
 * Draws the interface as textured quads in pixels, y up: pictures, nine-sliced boxes, discs and
 * rimmed text. Between begin() and end() quads gather into batches of one texture, blend and
 * program; the screen's batches wait for end(), while a layer's are drawn as they are flushed. A
 * picture asked for again at one size, in the same frame or the next, is scaled once into a shared
 * sheet or a layer and drawn from there. Opaque places are noted through cover(), and
 * hideCovered(), called before end(), writes them at the near plane so the 3D view leaves them
 * unshaded.
 */
#include "engine/desktop/UiPainter.h"

#include "engine/ui/TextWrap.h"
#include "platform/Registry.h"

#include <epoxy/gl.h>
#include <stb_image.h>
#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <tuple>

#include "platform/Log.h"

namespace gold {

namespace {

// Pictures, boxes and discs: the texture tinted.
const char* kPlainVertex = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
uniform float uDepth;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, uDepth, 1.0);
}
)";
// The colour comes out premultiplied or not just as the texture holds it, so the blend chosen in
// setBlend() has to match the texture.
const char* kPlainFragment = R"(
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
uniform sampler2D uTex;
void main() {
    fragColor = texture(uTex, vUv) * vColor;
}
)";
// Glyphs, with their rim. A program of their own: the software rasteriser runs both sides of a
// branch, so one program for both would pay the glyph's sums on every pixel of every picture.
const char* kGlyphVertex = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aRim;
uniform vec2 uScreen;
uniform float uDepth;
out vec2 vUv;
out vec4 vColor;
flat out vec4 vRim;
void main() {
    vUv = aUv;
    vColor = aColor;
    vRim = aRim;
    gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, uDepth, 1.0);
}
)";
// With a fill of 0.25 over a full opaque rim, the rim gets 0.75 and the sum is 1: a quarter glyph
// colour, three quarters rim colour. The division turns the weighted sum back into a plain colour,
// which the alpha blend multiplies again; max() keeps empty pixels from dividing by zero. A rim
// alpha of 0 leaves the glyph alone.
const char* kGlyphFragment = R"(
in vec2 vUv;
in vec4 vColor;
flat in vec4 vRim;
out vec4 fragColor;
uniform sampler2D uTex;
void main() {
    vec4 t = texture(uTex, vUv);
    // The glyph's coverage in red, its rim's in green; the rim lies under the glyph.
    float fill = vColor.a * t.r;
    float rim = vRim.a * t.g * (1.0 - fill);
    float a = fill + rim;
    fragColor = vec4((vColor.rgb * fill + vRim.rgb * rim) / max(a, 1e-4), a);
}
)";

using text::kRanges;
using text::nextCodePoint;

// The attribute offsets in the constructor and the lists in appendQuad() and hideCovered() must
// agree with this count and order. The plain program reads just the first eight.
constexpr int kVertexFloats = 12;  // place, texture place, colour, rim colour

enum class CellNeeds { Any, All };  // of the texels a cell reads, how many must pass

// The picture cut into 8 x 8 cells, neighbouring cells along a row that pass joined into one
// part. A cell also reads the texels around it (past the picture's edge, the edge's): filtering
// at its edge reads them too.
template <class Passes>
std::vector<PicturePart> cellRuns(const unsigned char* rgba, int w, int h, Passes passes, CellNeeds needs) {
    constexpr int kCell = 8;
    const bool all = needs == CellNeeds::All;
    std::vector<PicturePart> parts;
    // One scan serves both needs. For All, the first texel that fails ends it with false; for Any,
    // the first that passes ends it with true. If no texel decides, the answer is `all` itself:
    // true when none failed, false when none passed.
    auto cellPasses = [&](int x0, int y0, int x1, int y1) {
        for (int y = std::max(y0 - 1, 0); y < std::min(y1 + 1, h); ++y)
            for (int x = std::max(x0 - 1, 0); x < std::min(x1 + 1, w); ++x)
                if (passes(rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * 4 + 3]) != all)
                    return !all;
        return all;
    };
    for (int y0 = 0; y0 < h; y0 += kCell) {
        const int y1 = std::min(y0 + kCell, h);
        int runStart = -1;
        // Runs one step past the right edge, where `on` is false, so a run that reaches the edge
        // is closed as well. For a width of 20 the cells start at 0, 8 and 16, and the step at 24
        // closes the run at 20.
        for (int x0 = 0;; x0 += kCell) {
            const bool on = x0 < w && cellPasses(x0, y0, std::min(x0 + kCell, w), y1);
            if (on && runStart < 0) runStart = x0;
            if (!on && runStart >= 0) {
                parts.push_back({runStart, y0, std::min(x0, w), y1});
                runStart = -1;
            }
            if (x0 >= w) break;
        }
    }
    return parts;
}
}  // namespace

// A cell shows something when any texel it reads is not wholly clear.
std::vector<PicturePart> visibleParts(const unsigned char* rgba, int w, int h) {
    // In a picture 16 or more texels wide, a lone visible texel at (8, 0) also makes the cell to
    // its left pass, since that cell reads column 8. The result is one part from 0 to 16.
    return cellRuns(rgba, w, h, [](unsigned char alpha) { return alpha != 0; }, CellNeeds::Any);
}

// Trades clear pixels for quads: a part joins the current box as long as all the clear pixels
// taken in stay within `quadPixels` for each quad saved. Just the box before is tried, so the
// order of the parts matters, and the parts must not overlap or `inside` counts pixels twice.
std::vector<PicturePart> fewerParts(const std::vector<PicturePart>& parts, long quadPixels) {
    auto area = [](const PicturePart& p) { return static_cast<long>(p.x1 - p.x0) * (p.y1 - p.y0); };
    std::vector<PicturePart> boxes;
    PicturePart box{};
    long inside = 0;  // the parts' own pixels in `box`
    long joined = 0;  // how many parts it holds
    for (const PicturePart& p : parts) {
        // Before the first part `box` is an empty rectangle at the origin and this union means
        // nothing, which is why `joined` is checked first. Two 8 x 8 parts with a gap of 8 between
        // them make 24 x 8 = 192 pixels, 64 of them clear: they join if `quadPixels` is at least
        // 64.
        const PicturePart both{std::min(box.x0, p.x0), std::min(box.y0, p.y0), std::max(box.x1, p.x1), std::max(box.y1, p.y1)};
        if (joined > 0 && area(both) - inside - area(p) <= quadPixels * joined) {
            box = both;
            inside += area(p);
            ++joined;
            continue;
        }
        if (joined > 0) boxes.push_back(box);
        box = p;
        inside = area(p);
        joined = 1;
    }
    if (joined > 0) boxes.push_back(box);
    return boxes;
}

// A cell is solid when every texel it reads (its rim's too, for filtering) is wholly opaque.
std::vector<PicturePart> solidParts(const unsigned char* rgba, int w, int h) {
    // One texel of alpha 254 rules out its cell, and the neighbours that read it. Strictness
    // matters because these parts end up in cover(): a see-through pixel counted as solid would
    // show an unshaded spot of the 3D view.
    return cellRuns(rgba, w, h, [](unsigned char alpha) { return alpha == 255; }, CellNeeds::All);
}

namespace {

// How far a rim of `r` texels reaches, its soft edge included.
int rimReach(float r) { return static_cast<int>(std::ceil(r)) + 1; }

// The green channel of an atlas: each glyph's coverage spread `r` texels out, then fading over
// one more; across and then down, so a rim costs two short passes a texel.
void spreadRim(std::vector<unsigned char>& rg, int size, const std::vector<stbtt_packedchar>& chars, float r) {
    const int reach = rimReach(r);
    std::vector<int> weight;  // of an offset, in 1/256
    // For r = 1.5 the reach is 3 and the weights for distances 0 to 3 are 256, 256, 128 and 0.
    for (int d = -reach; d <= reach; ++d)
        weight.push_back(static_cast<int>(std::clamp(r + 1 - static_cast<float>(std::abs(d)), 0.0f, 1.0f) * 256 + 0.5f));
    // The coverage with `reach` empty texels around it, so no tap needs a bounds check.
    const int stride = size + 2 * reach;
    std::vector<unsigned char> across(static_cast<std::size_t>(stride) * static_cast<std::size_t>(stride), 0);
    std::vector<unsigned char> cover(across.size(), 0);
    auto padded = [&](int x, int y) { return static_cast<std::size_t>(y + reach) * static_cast<std::size_t>(stride) + static_cast<std::size_t>(x + reach); };
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) cover[padded(x, y)] = rg[static_cast<std::size_t>(y * size + x) * 2];
    // The pass across takes in 2 * reach rows above and below a glyph, because the pass down reads
    // `reach` rows beyond the rows it writes, and those already lie up to `reach` outside the
    // glyph.
    for (const auto& c : chars) {
        const int x0 = std::max(c.x0 - reach, 0), y0 = std::max(c.y0 - 2 * reach, 0);
        const int x1 = std::min(c.x1 + reach, size), y1 = std::min(c.y1 + 2 * reach, size);
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                // The strongest weighted tap, not a sum, so a rim over full coverage stays at 255
                // however many texels feed it. The 128 rounds the division by 256.
                int best = 0;
                const unsigned char* row = &cover[padded(x - reach, y)];
                for (int k = 0; k <= 2 * reach; ++k) best = std::max(best, row[k] * weight[static_cast<std::size_t>(k)]);
                across[padded(x, y)] = static_cast<unsigned char>((best + 128) >> 8);
            }
    }
    // Reads `across`, so it can start only when the first loop is done with all the glyphs. Red is
    // left as it was; just the green bytes are written.
    for (const auto& c : chars) {
        const int x0 = std::max(c.x0 - reach, 0), y0 = std::max(c.y0 - reach, 0);
        const int x1 = std::min(c.x1 + reach, size), y1 = std::min(c.y1 + reach, size);
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                int best = 0;
                for (int k = 0; k <= 2 * reach; ++k)
                    best = std::max(best, across[padded(x, y - reach + k)] * weight[static_cast<std::size_t>(k)]);
                rg[static_cast<std::size_t>(y * size + x) * 2 + 1] = static_cast<unsigned char>((best + 128) >> 8);
            }
    }
}
}  // namespace

// The glyphs of one pixel size and one rim width in a single texture, coverage in red and rim in
// green. Its texels are finer than screen pixels by `oversample`, so lengths in texels are divided
// by that before they are used on screen.
struct UiPainter::Atlas {
    unsigned tex = 0;
    int size = 0;
    float rimTexels = 0, oversample = 1;
    float ascent = 0, lineHeight = 0;
    std::vector<stbtt_packedchar> chars;  // all ranges, back to back
    // Walks the ranges in the order in which atlas() packed them; a different order would pick
    // wrong glyphs. The second range's first code point gets the first range's count as its index.
    int index(std::uint32_t cp) const {
        int base = 0;
        for (auto& r : kRanges) {
            if (cp >= static_cast<std::uint32_t>(r.first) && cp < static_cast<std::uint32_t>(r.first + r.count))
                return base + static_cast<int>(cp) - r.first;
            base += r.count;
        }
        // A code point outside the ranges shows as a question mark. This needs the first range to
        // start at code point 32 and to reach '?', which then sits at index 31.
        return '?' - 32;
    }
};

// Makes a texture that reads as white with `pixels` as its alpha, so the tint alone gives the
// colour. It is still bound on return; the constructor counts on that when it changes the filter
// of white_.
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
    // The rows are packed to the byte. With the usual alignment of 4, GL would expect padding
    // after rows whose width is not a multiple of 4, as in the 1 x 1 texture.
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
    : plain_(header, kPlainVertex, kPlainFragment, "ui"), glyphs_(header, kGlyphVertex, kGlyphFragment, "ui text"), picturesDir_(std::move(picturesDir)) {
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    // The vertex array records the attribute layout together with the buffer bound at each pointer
    // call, so vbo_ has to be bound before them. The array buffer binding itself is not part of
    // it, which is why useProgram() binds vbo_ again for the uploads.
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    constexpr GLsizei stride = kVertexFloats * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(2 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(4 * sizeof(float)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(8 * sizeof(float)));
    glBindVertexArray(0);

    // A multisampled screen takes no copies, and the browser's (GLES) drops them: quads there.
    GLint samples = 0;
    glGetIntegerv(GL_SAMPLE_BUFFERS, &samples);
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    canCopy_ = samples == 0 && !(version && std::string(version).rfind("OpenGL ES", 0) == 0);
    const unsigned char one = 255;
    white_ = alphaTexture(1, 1, &one);
    // One texel: filtering adds nothing but its cost.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    constexpr int kDisc = 128;
    std::vector<unsigned char> disc(kDisc * kDisc);
    for (int y = 0; y < kDisc; ++y)
        for (int x = 0; x < kDisc; ++x) {
            float dx = static_cast<float>(x) + 0.5f - kDisc / 2.0f, dy = static_cast<float>(y) + 0.5f - kDisc / 2.0f;
            // How far the texel's centre lies inside the circle of radius 64, cut to 0 to 1: a
            // soft edge one texel wide. The texel at (127, 64) is about 63.5 from the middle and
            // gets about half coverage; a corner texel gets none.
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

// Needs the GL context to be current still. The sheet and the scaled pictures' layers are not
// listed, as ~Layer() deletes their textures and framebuffers when the members go.
UiPainter::~UiPainter() {
    for (auto& [k, a] : atlases_) glDeleteTextures(1, &a->tex);
    for (auto& [k, t] : pictures_)
        if (t.id) glDeleteTextures(1, &t.id);
    glDeleteTextures(1, &white_);
    glDeleteTextures(1, &disc_);
    glDeleteBuffers(1, &vbo_);
    glDeleteVertexArrays(1, &vao_);
}

// Finds or builds the atlas for a glyph size and rim, with rims rounded to quarter texels so that
// near-equal widths share one. At 16 pixels the oversampling is 2, so a rim of 1.5 pixels is 12
// quarters, or 3 texels; a very thin rim still gets one quarter. The map holds atlases by pointer,
// so a reference stays good while others are added. The font must have been read.
UiPainter::Atlas& UiPainter::atlas(float sizePx, float rimPx) {
    const int px = text::glyphPixels(sizePx);
    const int oversample = px <= 20 ? 2 : 1;
    const int rimQuarters = rimPx > 0 ? std::max(1, static_cast<int>(std::lround(rimPx * static_cast<float>(oversample) * 4))) : 0;
    auto& slot = atlases_[{px, rimQuarters}];
    if (slot) return *slot;
    slot = std::make_unique<Atlas>();
    Atlas& a = *slot;
    a.rimTexels = static_cast<float>(rimQuarters) / 4;
    a.oversample = static_cast<float>(oversample);
    int total = 0;
    for (auto& r : kRanges) total += r.count;
    a.chars.resize(static_cast<std::size_t>(total));
    // Room between glyphs for both neighbours' rims.
    const int padding = rimQuarters > 0 ? 2 * rimReach(a.rimTexels) + 1 : 1;
    std::vector<unsigned char> pixels;
    // The smallest square that holds every glyph.
    for (a.size = 256; a.size <= 4096; a.size *= 2) {
        pixels.assign(static_cast<std::size_t>(a.size * a.size), 0);
        stbtt_pack_context pc;
        stbtt_PackBegin(&pc, pixels.data(), a.size, a.size, 0, padding, nullptr);
        stbtt_PackSetOversampling(&pc, static_cast<unsigned>(oversample), static_cast<unsigned>(oversample));
        std::vector<stbtt_pack_range> ranges;
        int offset = 0;
        for (auto& r : kRanges) {
            stbtt_pack_range pr{};
            pr.font_size = static_cast<float>(px);
            pr.first_unicode_codepoint_in_range = r.first;
            pr.num_chars = r.count;
            // The ranges lie back to back in `chars`, as Atlas::index() expects. The packer writes
            // through this pointer, so `chars` gets its full size beforehand and must not grow
            // here.
            pr.chardata_for_range = a.chars.data() + offset;
            ranges.push_back(pr);
            offset += r.count;
        }
        const int ok = stbtt_PackFontRanges(&pc, fontData_.data(), 0, ranges.data(), static_cast<int>(ranges.size()));
        stbtt_PackEnd(&pc);
        if (ok) break;
    }
    // If even 4096 was too small, the loop ends with 8192, while `pixels` has the size of the last
    // try.
    a.size = std::min(a.size, 4096);
    stbtt_fontinfo info;
    stbtt_InitFont(&info, fontData_.data(), stbtt_GetFontOffsetForIndex(fontData_.data(), 0));
    int asc = 0, desc = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &asc, &desc, &gap);
    float scale = stbtt_ScaleForPixelHeight(&info, static_cast<float>(px));
    a.ascent = static_cast<float>(asc) * scale;
    // stb_truetype gives the descent as a negative number, so subtracting it adds its length. The
    // scale is `px` over ascent minus descent, so a font without a line gap gets a line height of
    // exactly `px`.
    a.lineHeight = static_cast<float>(asc - desc + gap) * scale;
    std::vector<unsigned char> rg(pixels.size() * 2, 0);
    for (std::size_t i = 0; i < pixels.size(); ++i) rg[i * 2] = pixels[i];
    if (rimQuarters > 0) spreadRim(rg, a.size, a.chars, a.rimTexels);
    glGenTextures(1, &a.tex);
    glBindTexture(GL_TEXTURE_2D, a.tex);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RG8, a.size, a.size, 0, GL_RG, GL_UNSIGNED_BYTE, rg.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return a;
}

// Loads a picture at its first use and keeps the result, good or bad. A name that is refused or a
// file that does not load stays in the map with id 0, so later calls return null without going to
// the disk again.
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
            // Stops at the first texel that is not opaque. A wholly opaque picture is one part,
            // both to draw and to cover, and skips the cell scans. The others are scanned on the
            // flipped rows, so their parts count y upwards as the quads do.
            for (std::size_t i = 3; i < flipped.size() && t.opaque; i += 4) t.opaque = flipped[i] == 255;
            t.parts = t.opaque ? std::vector<PicturePart>{{0, 0, t.w, t.h}} : visibleParts(flipped.data(), t.w, t.h);
            t.solid = t.opaque ? t.parts : solidParts(flipped.data(), t.w, t.h);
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

// Builds atlases ahead of the first text that needs them. Rimmed text uses two: textWidth()
// measures with the plain atlas and the glyphs come from the rimmed one.
void UiPainter::prepare(std::initializer_list<float> sizes, float rimPx) {
    if (!hasFont()) return;
    for (float px : sizes) {
        atlas(px);
        if (rimPx > 0) atlas(px, rimPx);
    }
}

void UiPainter::begin(int w, int h, bool atOnce) {
    // At least 1, as the vertex shaders divide by the screen's size.
    w_ = std::max(w, 1);
    h_ = std::max(h, 1);
    atOnce_ = atOnce;
    // Sizes not drawn for a few seconds go (a picture that grows and shrinks makes many), and
    // the large ones as soon as they are not drawn.
    ++frame_;
    // The sheet is emptied between frames and not when it fills up, because quads already queued
    // in a frame still sample what lies on it. Its pictures lose their entries and have to be
    // scaled again.
    if (sheetFull_) {
        std::erase_if(scaled_, [](const auto& e) { return e.second.sheetX >= 0; });
        sheetX_ = sheetY_ = sheetRow_ = 0;
        sheetFull_ = false;
    }
    // A large picture last drawn in frame 10 goes at the start of frame 13, a small one at the
    // start of frame 311.
    std::erase_if(scaled_, [&](const auto& e) {
        const bool large = std::get<1>(e.first) > kKeptSide || std::get<2>(e.first) > kKeptSide;
        return frame_ - e.second.lastFrame > (large ? 2 : 300);
    });
    drawCalls_ = 0;
    batches_.clear();
    screenVerts_.clear();
    covered_.clear();
    batchStart_ = 0;
    batchTex_ = 0;
    batchBlend_ = Blend::Alpha;
}

// Sets the GL state for drawing into a target of this size. Other code may have changed it since
// the last time, so nothing is taken as still set.
void UiPainter::useProgram(int w, int h) {
    glViewport(0, 0, w, h);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    targetW_ = w;
    targetH_ = h;
    // Forgotten so that selectProgram() binds the program and sets its uniforms again, even if it
    // was the last one used here: the target's size may differ.
    current_ = nullptr;
    selectProgram(false);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
}

void UiPainter::selectProgram(bool glyphs) {
    const GlProgram& p = glyphs ? glyphs_ : plain_;
    if (current_ == &p) return;
    current_ = &p;
    p.use();
    glUniform2f(p.uniform("uScreen"), static_cast<float>(targetW_), static_cast<float>(targetH_));
    glUniform1f(p.uniform("uDepth"), 0);
    glUniform1i(p.uniform("uTex"), 0);
}

// In a cleared layer, white at alpha 0.5 leaves 0.5 in colour and alpha alike, which is what the
// Premultiplied blend expects later. With GL_SRC_ALPHA for the alpha too, it would store 0.25 and
// the layer would let too much show through.
void UiPainter::setBlend(Blend b) {
    if (b == Blend::Off) {
        glDisable(GL_BLEND);
        return;
    }
    glEnable(GL_BLEND);
    if (b == Blend::Premultiplied) glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // In a layer the alpha adds up as coverage does, so the layer keeps its colours premultiplied.
    else glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, inLayer_ ? GL_ONE : GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

void UiPainter::quad(unsigned tex, const PixelRect& r, float u0, float v0, float u1, float v1, Color c,
                     bool opaqueTexture) {
    quad(tex, r, u0, v0, u1, v1, c, opaqueTexture && c.a >= 1.f ? Blend::Off : Blend::Alpha);
}

// A rim alpha of 0 or more marks a glyph, so text without a rim passes 0 and not a negative value.
// When texture, blend or program change, flush() has to run before the new values are stored,
// since it files the waiting vertices under the old ones.
void UiPainter::quad(unsigned tex, const PixelRect& r, float u0, float v0, float u1, float v1, Color c, Blend blend,
                     Color rim) {
    const bool glyph = rim.a >= 0;
    if (tex != batchTex_ || blend != batchBlend_ || glyph != batchGlyphs_) {
        flush();
        batchTex_ = tex;
        batchBlend_ = blend;
        batchGlyphs_ = glyph;
    }
    appendQuad(inLayer_ ? layerVerts_ : screenVerts_, r, u0, v0, u1, v1, c, rim);
}

void UiPainter::appendQuad(std::vector<float>& verts, const PixelRect& r, float u0, float v0, float u1, float v1, Color c, Color rim) {
    // Two triangles. laidUnder() reads vertices 0 and 2 as opposite corners, so their places in
    // this list matter.
    const float q[6][4] = {{r.x0, r.y0, u0, v0}, {r.x1, r.y0, u1, v0}, {r.x1, r.y1, u1, v1},
                           {r.x0, r.y0, u0, v0}, {r.x1, r.y1, u1, v1}, {r.x0, r.y1, u0, v1}};
    for (auto& v : q) verts.insert(verts.end(), {v[0], v[1], v[2], v[3], c.r, c.g, c.b, c.a, rim.r, rim.g, rim.b, rim.a});
}

// Tells whether something already queued for the screen overlaps `r`. If so, a layer drawn at once
// would come too early: the queued quads are drawn in end() and would land on top of it.
// Rectangles that merely touch do not count.
bool UiPainter::laidUnder(const PixelRect& r) const {
    auto meets = [&](float x0, float y0, float x1, float y1) { return x0 < r.x1 && r.x0 < x1 && y0 < r.y1 && r.y0 < y1; };
    // A quad's first vertex is one corner, its third the other.
    for (std::size_t i = 0; i + 6 * kVertexFloats <= screenVerts_.size(); i += 6 * kVertexFloats) {
        const float* a = &screenVerts_[i];
        const float* c = &screenVerts_[i + 2 * kVertexFloats];
        if (meets(std::min(a[0], c[0]), std::min(a[1], c[1]), std::max(a[0], c[0]), std::max(a[1], c[1]))) return true;
    }
    for (const Batch& b : batches_)
        if (b.fromFbo && meets(static_cast<float>(b.x), static_cast<float>(b.y), static_cast<float>(b.x + b.w), static_cast<float>(b.y + b.h)))
            return true;
    return false;
}

void UiPainter::flush() {
    if (inLayer_) {
        // A layer is drawn at once: the screen's batches that sample it come after.
        if (layerVerts_.empty()) return;
        selectProgram(batchGlyphs_);
        setBlend(batchBlend_);
        glBindTexture(GL_TEXTURE_2D, batchTex_);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(layerVerts_.size() * sizeof(float)), layerVerts_.data(), GL_STREAM_DRAW);
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(layerVerts_.size() / kVertexFloats));
        ++drawCalls_;
        layerVerts_.clear();
        return;
    }
    if (screenVerts_.size() == batchStart_) return;
    // Records just a range of screenVerts_; nothing is drawn yet. With batchStart_ at 72 floats
    // and 216 in the list, the batch starts at vertex 6 and has 12 vertices, two quads.
    batches_.push_back({batchTex_, batchBlend_, static_cast<int>(batchStart_ / kVertexFloats),
                        static_cast<int>((screenVerts_.size() - batchStart_) / kVertexFloats)});
    batches_.back().glyphs = batchGlyphs_;
    batchStart_ = screenVerts_.size();
}

// Notes a place that hides the 3D view. Inside a layer the coordinates are the layer's and not the
// screen's, so nothing is noted there; empty rectangles are dropped.
void UiPainter::cover(const PixelRect& r) {
    if (!inLayer_ && r.x0 < r.x1 && r.y0 < r.y1) covered_.push_back(r);
}

// Counts for the last frame that went through end(), with overlaps counted once. Two 10 x 10
// rectangles, the second shifted by 5 in x, cut the grid at 0, 5, 10 and 15 and give 150 pixels,
// not 200.
long UiPainter::coveredPixels() const {
    // The pixels whose centres the rectangles hold, over a grid of their edges.
    std::vector<PicturePart> px;
    std::vector<int> xs, ys;
    for (const PixelRect& r : lastCovered_) {
        // The first pixel whose centre is at or past `v`: 2.4 gives 2, since the centre 2.5 is
        // inside, and 2.6 gives 3.
        auto edge = [](float v) { return static_cast<int>(std::ceil(v - 0.5f)); };
        const PicturePart p{edge(r.x0), edge(r.y0), edge(r.x1), edge(r.y1)};
        if (p.x0 >= p.x1 || p.y0 >= p.y1) continue;
        px.push_back(p);
        xs.insert(xs.end(), {p.x0, p.x1});
        ys.insert(ys.end(), {p.y0, p.y1});
    }
    std::sort(xs.begin(), xs.end());
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
    long total = 0;
    for (std::size_t j = 0; j + 1 < ys.size(); ++j)
        for (std::size_t i = 0; i + 1 < xs.size(); ++i)
            for (const PicturePart& p : px)
                if (p.x0 <= xs[i] && xs[i + 1] <= p.x1 && p.y0 <= ys[j] && ys[j + 1] <= p.y1) {
                    // Counted for the first rectangle that holds the cell; the break keeps further
                    // ones from adding it again.
                    total += static_cast<long>(xs[i + 1] - xs[i]) * (ys[j + 1] - ys[j]);
                    break;
                }
    return total;
}

std::vector<PixelRect> joinedCovers(std::vector<PixelRect> rects) {
    // Written at one depth in any order, so the rectangles of one column that touch or overlap
    // (a picture's solid rows) go as one: each quad costs the rasteriser more than its pixels.
    std::sort(rects.begin(), rects.end(), [](const PixelRect& a, const PixelRect& b) {
        return std::tie(a.x0, a.x1, a.y0) < std::tie(b.x0, b.x1, b.y0);
    });
    std::vector<PixelRect> out;
    for (const PixelRect& r : rects) {
        if (!out.empty() && out.back().x0 == r.x0 && out.back().x1 == r.x1 && r.y0 <= out.back().y1) {
            // The larger of the two, as a rectangle may lie wholly inside the one before it.
            out.back().y1 = std::max(out.back().y1, r.y1);
            continue;
        }
        out.push_back(r);
    }
    return out;
}

// Marks the covered places in the depth buffer. It belongs after the view's depth is cleared and
// before the view is drawn, and before end(), which takes covered_ away. It leaves covered_ as it
// is.
void UiPainter::hideCovered() {
    if (covered_.empty()) return;
    std::vector<float> v;
    const std::vector<PixelRect> rects = joinedCovers(covered_);
    v.reserve(rects.size() * 6 * kVertexFloats);
    for (const PixelRect& r : rects) {
        const float q[6][2] = {{r.x0, r.y0}, {r.x1, r.y0}, {r.x1, r.y1}, {r.x0, r.y0}, {r.x1, r.y1}, {r.x0, r.y1}};
        for (auto& p : q) v.insert(v.end(), {p[0], p[1], 0, 0, 1, 1, 1, 1, 0, 0, 0, -1});
    }
    useProgram(w_, h_);
    // Depth alone: on the software rasteriser, writing colour here too would cost a good part
    // of what leaving the view out saves.
    glUniform1f(plain_.uniform("uDepth"), -1);  // the near plane: nothing is nearer
    glDisable(GL_BLEND);
    // GL writes depth only while the depth test is on, so it is enabled with a comparison that
    // passes everywhere rather than switched off.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_ALWAYS);
    glDepthMask(GL_TRUE);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glBindTexture(GL_TEXTURE_2D, white_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(float)), v.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(v.size() / kVertexFloats));
    ++drawCalls_;
    // Without this the 3D view drawn next would write no colour at all.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthFunc(GL_LESS);
    glUniform1f(plain_.uniform("uDepth"), 0);
    glBindVertexArray(0);
}

UiPainter::Layer::~Layer() {
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (tex_) glDeleteTextures(1, &tex_);
}

void UiPainter::beginLayer(Layer& l, int w, int h) {
    w = std::max(w, 1);
    h = std::max(h, 1);
    openLayer(l, w, h, {0, 0, w, h});
}

// Sends the quads that follow into `region` of the layer, after clearing just that region. The
// screen's waiting quads are flushed first, because the batch state is shared between screen and
// layer. There is one place to remember the outer framebuffer and clear colour, so a layer must be
// ended before another is opened.
void UiPainter::openLayer(Layer& l, int w, int h, const PicturePart& region) {
    flush();
    batchTex_ = 0;
    // New storage just when the size changes, since it loses the contents. The sheet is opened
    // with the same size each time and so keeps the pictures scaled earlier.
    if (!l.tex_ || l.w_ != w || l.h_ != h) {
        if (!l.tex_) glGenTextures(1, &l.tex_);
        if (!l.fbo_) glGenFramebuffers(1, &l.fbo_);
        glBindTexture(GL_TEXTURE_2D, l.tex_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        // Texel for pixel, so its edges stay as sharp as the boxes drawn straight.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        l.w_ = w;
        l.h_ = h;
    }
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &layerFbo_);
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clearColor_);
    glBindFramebuffer(GL_FRAMEBUFFER, l.fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, l.tex_, 0);
    const int rw = region.x1 - region.x0, rh = region.y1 - region.y0;
    // glClear ignores the viewport but obeys the scissor, so this keeps the other pictures on the
    // sheet from being wiped.
    glEnable(GL_SCISSOR_TEST);
    glScissor(region.x0, region.y0, rw, rh);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    useProgram(rw, rh);
    // After useProgram(), which sets a viewport at the origin. The shader still divides by the
    // region's own size, so quads count from the region's lower left corner.
    glViewport(region.x0, region.y0, rw, rh);
    inLayer_ = true;
}

// Fills the sheet in rows from left to right, one texel apart. A 100 x 40 picture goes to x 0 and
// a 50 x 60 one to x 101; the next row then starts at y 61. When no row is left it returns false
// and asks begin() to empty the sheet, and the caller uses a layer of its own.
bool UiPainter::placeOnSheet(int w, int h, int& x, int& y) {
    if (sheetX_ + w > kSheet) {
        sheetX_ = 0;
        sheetY_ += sheetRow_ + 1;
        sheetRow_ = 0;
    }
    if (sheetY_ + h > kSheet) {
        sheetFull_ = true;
        return false;
    }
    x = sheetX_;
    y = sheetY_;
    sheetX_ += w + 1;
    sheetRow_ = std::max(sheetRow_, h);
    return true;
}

void UiPainter::endLayer() {
    // While inLayer_ is still set and the layer's framebuffer bound, so the last quads land in the
    // layer and not among the screen's.
    flush();
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<unsigned>(layerFbo_));
    glClearColor(clearColor_[0], clearColor_[1], clearColor_[2], clearColor_[3]);
    glViewport(0, 0, w_, h_);
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    inLayer_ = false;
    batchTex_ = 0;
    batchStart_ = screenVerts_.size();
}

// Puts a finished layer on the screen. A layer that was never opened has no texture and draws
// nothing.
void UiPainter::layer(const Layer& l, const PixelRect& r, float u0, float v0, float u1, float v1, bool solid) {
    if (!l.tex_) return;
    if (solid && atOnce_ && !inLayer_ && !laidUnder(r)) {
        // Drawn now, before the 3D view, which leaves what it hides alone: the rasteriser's
        // threads get it at the frame's start, not after the view, and reading the layer there
        // never waits for the view to be done.
        flush();
        std::vector<float> v;
        appendQuad(v, r, u0, v0, u1, v1, {1, 1, 1, 1}, kNotGlyph);
        useProgram(w_, h_);
        setBlend(Blend::Off);
        glBindTexture(GL_TEXTURE_2D, l.tex_);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(float)), v.data(), GL_STREAM_DRAW);
        glDrawArrays(GL_TRIANGLES, 0, 6);
        ++drawCalls_;
        glBindVertexArray(0);
        batchTex_ = 0;
        // Needed because the view is drawn after this quad and would otherwise paint over it.
        cover(r);
        return;
    }
    // Solid: as over black, whatever lies under it; it then hides the view.
    quad(l.tex_, r, u0, v0, u1, v1, {1, 1, 1, 1}, solid ? Blend::Off : Blend::Premultiplied);
    if (solid) cover(r);
}

// Draws the queued batches in the order they came, so later ones lie on top, and empties the
// lists.
void UiPainter::end() {
    flush();
    if (!batches_.empty()) {
        useProgram(w_, h_);
        GLint screenFbo = 0;
        glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &screenFbo);
        // All the screen's quads in one upload.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(screenVerts_.size() * sizeof(float)), screenVerts_.data(), GL_STREAM_DRAW);
        for (std::size_t i = 0; i < batches_.size(); ++i) {
            const Batch& b = batches_[i];
            ++drawCalls_;
            if (b.fromFbo) {
                glBindFramebuffer(GL_READ_FRAMEBUFFER, b.fromFbo);
                // Source and target have the same size, so the copy is pixel for pixel. It writes
                // to the bound draw framebuffer; the read binding is put back afterwards.
                glBlitFramebuffer(b.fromX, b.fromY, b.fromX + b.w, b.fromY + b.h, b.x, b.y, b.x + b.w, b.y + b.h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
                glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(screenFbo));
                continue;
            }
            // A copy's batch is stored with Off but never sets it, so the batch after a copy sets
            // its blend even if the two look equal.
            if (i == 0 || b.blend != batches_[i - 1].blend || batches_[i - 1].fromFbo) setBlend(b.blend);
            selectProgram(b.glyphs);
            glBindTexture(GL_TEXTURE_2D, b.tex);
            glDrawArrays(GL_TRIANGLES, b.first, b.count);
        }
    }
    batches_.clear();
    screenVerts_.clear();
    // Kept for coveredPixels(), which can then be asked after the frame is over.
    lastCovered_.swap(covered_);
    covered_.clear();
    batchStart_ = 0;
    batchTex_ = 0;
    glBindVertexArray(0);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_BLEND);
}

void UiPainter::rect(const PixelRect& r, Color c) {
    quad(white_, r, 0, 0, 1, 1, c, true);
    if (c.a >= 1) cover(r);
}

// The side strips leave out the corners, so a see-through colour is not blended twice there. In a
// frame 50 high with `t` of 2 they run from 2 to 48.
void UiPainter::frame(const PixelRect& r, float t, Color c) {
    rect({r.x0, r.y0, r.x1, r.y0 + t}, c);
    rect({r.x0, r.y1 - t, r.x1, r.y1}, c);
    rect({r.x0, r.y0 + t, r.x0 + t, r.y1 - t}, c);
    rect({r.x1 - t, r.y0 + t, r.x1, r.y1 - t}, c);
}

void UiPainter::circle(Vec2 p, float radius, Color c) {
    // The disc's soft edge needs blending, so even an opaque circle is drawn with it and hides
    // nothing of the view.
    quad(disc_, {p.x - radius, p.y - radius, p.x + radius, p.y + radius}, 0, 0, 1, 1, c);
}

// False when there is no name or no picture to draw, so the caller can tell that nothing was
// drawn. Until a scaled copy is ready the picture is drawn straight from its file's texture, part
// by part.
bool UiPainter::picture(const PixelRect& r, const std::string& name, Color tint) {
    if (name.empty()) return false;
    const Texture* t = pictureTexture(name);
    if (!t) return false;
    const int w = static_cast<int>(std::lround(r.w())), h = static_cast<int>(std::lround(r.h()));
    if (const Scaled* sc = scaledPicture(name, *t, w, h)) {
        drawScaled(*sc, *t, r, tint, w, h);
        return true;
    }
    // Screen pixels per texel: a 64 texel picture drawn 128 wide has a factor of 2, and its part
    // from 8 to 16 lands at 16 to 32.
    const float sx = r.w() / static_cast<float>(t->w), sy = r.h() / static_cast<float>(t->h);
    const float iw = 1.0f / static_cast<float>(t->w), ih = 1.0f / static_cast<float>(t->h);
    for (const auto& q : t->parts) {
        const auto x0 = static_cast<float>(q.x0), y0 = static_cast<float>(q.y0), x1 = static_cast<float>(q.x1), y1 = static_cast<float>(q.y1);
        quad(t->id, {r.x0 + x0 * sx, r.y0 + y0 * sy, r.x0 + x1 * sx, r.y0 + y1 * sy}, x0 * iw, y0 * ih, x1 * iw, y1 * ih, tint, t->opaque);
    }
    if (tint.a >= 1)
        for (const auto& q : t->solid)
            cover({r.x0 + static_cast<float>(q.x0) * sx, r.y0 + static_cast<float>(q.y0) * sy, r.x0 + static_cast<float>(q.x1) * sx,
                   r.y0 + static_cast<float>(q.y1) * sy});
    return true;
}

void UiPainter::drawScaled(const Scaled& sc, const Texture& t, const PixelRect& r, Color tint, int w, int h) {
    // Whole pixels, because the copy is already at its final size and is read texel for pixel. An
    // x of 10.4 becomes 10.
    const float x = std::round(r.x0), y = std::round(r.y0), fw = static_cast<float>(w), fh = static_cast<float>(h);
    const bool onSheet = sc.sheetX >= 0;
    const Layer& from = onSheet ? sheet_ : sc.layer;
    const int fromX = onSheet ? sc.sheetX : 0, fromY = onSheet ? sc.sheetY : 0;
    // A copy can neither tint nor blend, so the tint has to be full white and the picture wholly
    // opaque.
    if (canCopy_ && t.opaque && tint.r >= 1 && tint.g >= 1 && tint.b >= 1 && tint.a >= 1) {
        // Untinted and opaque: copied, which costs the software rasteriser far less than
        // shading a quad (a menu's backdrop).
        flush();
        batches_.push_back({0, Blend::Off, 0, 0, from.fbo_, static_cast<int>(x), static_cast<int>(y), w, h, fromX, fromY});
        batchTex_ = 0;
        cover({x, y, x + fw, y + fh});
        return;
    }
    const float tw = static_cast<float>(from.w_), th = static_cast<float>(from.h_);
    const auto ox = static_cast<float>(fromX), oy = static_cast<float>(fromY);
    for (const auto& q : sc.parts) {
        const auto x0 = static_cast<float>(q.x0), y0 = static_cast<float>(q.y0), x1 = static_cast<float>(q.x1), y1 = static_cast<float>(q.y1);
        quad(from.tex_, {x + x0, y + y0, x + x1, y + y1}, (ox + x0) / tw, (oy + y0) / th, (ox + x1) / tw, (oy + y1) / th, tint, t.opaque);
    }
    if (tint.a >= 1)
        for (const auto& q : sc.solid)
            cover({x + static_cast<float>(q.x0), y + static_cast<float>(q.y0), x + static_cast<float>(q.x1), y + static_cast<float>(q.y1)});
}

// Returns the picture already at its drawn size, or null when the caller should draw it straight.
// The first request for a size just notes the frame; the copy is made when the same size is asked
// for again in this frame or the next. A picture that changes size from frame to frame so does not
// pay for copies that are used once.
const UiPainter::Scaled* UiPainter::scaledPicture(const std::string& name, const Texture& t, int w, int h, float border,
                                                  float texels) {
    // Larger ones, up to the screen (a menu's backdrop), are kept only while they are drawn.
    if (inLayer_ || w <= 0 || h <= 0 || w > std::max(w_, kKeptSide) || h > std::max(h_, kKeptSide)) return nullptr;
    // The border and its texels change the result, so they are part of the key, in quarters: a
    // border of 6 over 12 texels adds "#24/48" to the name.
    const std::string key = border > 0 ? name + "#" + std::to_string(std::lround(border * 4)) + "/" + std::to_string(std::lround(texels * 4)) : name;
    Scaled& sc = scaled_[{key, w, h}];
    // Read before the next line overwrites lastFrame.
    const bool again = sc.lastFrame == frame_ - 1 || sc.lastFrame == frame_;
    sc.lastFrame = frame_;
    if (sc.ready) return &sc;
    if (!again) return nullptr;
    // The picture as it is drawn straight, its colours as they are (not premultiplied).
    const PixelRect all{0, 0, static_cast<float>(w), static_cast<float>(h)};
    sc.parts.clear();
    sc.solid.clear();
    int atX = 0, atY = 0;
    // Small pictures share the sheet, so quads drawn from it one after another can go in one
    // batch. Too large a picture, or a full sheet, means a layer of its own, told by a sheetX of
    // -1.
    if (w <= kSheetSide && h <= kSheetSide && placeOnSheet(w, h, atX, atY)) {
        sc.sheetX = atX;
        sc.sheetY = atY;
        openLayer(sheet_, kSheet, kSheet, {atX, atY, atX + w, atY + h});
    } else {
        sc.sheetX = -1;
        beginLayer(sc.layer, w, h);
    }
    if (border > 0) nineQuads(t, all, {1, 1, 1, 1}, border, texels, Blend::Off);
    else quad(t.id, all, 0, 0, 1, 1, {1, 1, 1, 1}, Blend::Off);
    endLayer();
    // Where a texel's edge lands in the layer: stretched, or in nine slices.
    auto place = [&](int texel, int texSize, int size) {
        const auto x = static_cast<float>(texel), n = static_cast<float>(texSize), px = static_cast<float>(size);
        // For 64 texels drawn 100 pixels wide with a border of 8 over 16 texels: texel 8 lands at
        // 4, texel 32 in the stretched middle at 50, and texel 56 at 96.
        if (border <= 0) return x * px / n;
        if (x <= texels) return x * border / texels;
        if (x >= n - texels) return px - (n - x) * border / texels;
        return border + (x - texels) * (px - 2 * border) / (n - 2 * texels);
    };
    // A pixel belongs to the part its centre falls in, so the parts neither overlap nor leave gaps.
    auto mapped = [&](const PicturePart& q) {
        auto at = [&](int texel, int texSize, int size) { return std::clamp(static_cast<int>(std::lround(place(texel, texSize, size))), 0, size); };
        return PicturePart{at(q.x0, t.w, w), at(q.y0, t.h, h), at(q.x1, t.w, w), at(q.y1, t.h, h)};
    };
    for (const auto& q : t.parts)
        if (const PicturePart p = mapped(q); p.x0 < p.x1 && p.y0 < p.y1) sc.parts.push_back(p);
    sc.parts = fewerParts(sc.parts, kQuadPixels);
    // Parts that shrink to nothing are dropped. Unlike the parts to draw, the solid ones are not
    // joined by fewerParts(): a joined box can take in pixels that are not solid, and the view
    // would be missing there.
    for (const auto& q : t.solid)
        if (const PicturePart p = mapped(q); p.x0 < p.x1 && p.y0 < p.y1) sc.solid.push_back(p);
    sc.ready = true;
    return &sc;
}

// Corners keep the size `b`, edges stretch one way and the middle both ways. With 16 border texels
// in a picture of 64, the texture is cut at 0.25 and 0.75.
void UiPainter::nineQuads(const Texture& t, const PixelRect& r, Color tint, float b, float texels, Blend blend) {
    const float xs[4] = {r.x0, r.x0 + b, r.x1 - b, r.x1}, ys[4] = {r.y0, r.y0 + b, r.y1 - b, r.y1};
    const float u = texels / static_cast<float>(t.w), v = texels / static_cast<float>(t.h);
    const float us[4] = {0, u, 1 - u, 1}, vs[4] = {0, v, 1 - v, 1};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) quad(t.id, {xs[i], ys[j], xs[i + 1], ys[j + 1]}, us[i], vs[j], us[i + 1], vs[j + 1], tint, blend);
}

bool UiPainter::nineSlice(const PixelRect& r, const std::string& name, Color tint, float b, float texels) {
    if (name.empty()) return false;
    const Texture* t = pictureTexture(name);
    if (!t) return false;
    // At most half the box, so opposite corners cannot cross: a box 10 wide cuts a border of 8 to
    // 5.
    b = std::min({b, r.w() / 2, r.h() / 2});
    const int w = static_cast<int>(std::lround(r.w())), h = static_cast<int>(std::lround(r.h()));
    // The border texels must leave a middle, as scaledPicture() divides by the texels between
    // them. Otherwise the slices are drawn straight, which reports nothing to cover().
    if (b > 0 && texels > 0 && 2 * texels < static_cast<float>(std::min(t->w, t->h)))
        if (const Scaled* sc = scaledPicture(name, *t, w, h, b, texels)) {
            drawScaled(*sc, *t, r, tint, w, h);
            return true;
        }
    nineQuads(*t, r, tint, b, texels, t->opaque && tint.a >= 1 ? Blend::Off : Blend::Alpha);
    return true;
}

// The sum of the glyphs' advances, without kerning. It uses the plain atlas, so a rim does not
// change where lines wrap or how they are centred.
float UiPainter::textWidth(const std::string& s, float sizePx) {
    if (!hasFont()) return 0;
    Atlas& a = atlas(sizePx);
    float w = 0;
    for (std::size_t i = 0; i < s.size();) w += a.chars[static_cast<std::size_t>(a.index(nextCodePoint(s, i)))].xadvance;
    return w;
}

// Wraps the text to the box's width and centres the lines vertically. Text taller than the box
// spills out equally above and below, as nothing is clipped.
void UiPainter::text(const std::string& s, const PixelRect& box, float sizePx, Color c, TextAlign align, TextRim rim) {
    if (!hasFont() || s.empty() || sizePx < 1) return;
    const bool rimmed = rim.width > 0 && rim.color.a > 0;
    Atlas& a = atlas(sizePx, rimmed ? rim.width : 0);
    // A rimmed glyph's quad reaches out over its rim.
    const float reach = a.rimTexels > 0 ? static_cast<float>(rimReach(a.rimTexels)) : 0;
    // The reach in screen pixels and in texture coordinates. A reach of 4 texels with an
    // oversampling of 2 widens the quad by 2 pixels on each side; both must grow alike or the
    // glyph would be stretched.
    const float out = reach / a.oversample, outUv = reach / static_cast<float>(a.size);
    const Color rimColor = rimmed ? rim.color : Color{0, 0, 0, 0};
    auto width = [&](const std::string& t) { return textWidth(t, sizePx); };
    const std::vector<std::string> lines = text::wrapLines(s, box.w(), width);

    const float total = a.lineHeight * static_cast<float>(lines.size());
    // In a box from 100 to 160 with 40 of text, the top is 150 and the last line ends at 110, with
    // 10 free on both sides.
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
            // The call above has already moved penX on, so skipping the quad keeps the space's
            // width.
            if (q.x1 <= q.x0 || q.y1 <= q.y0) continue;  // a space
            // The glyph's y runs down, so its lower edge q.y1 becomes the quad's lower y and goes
            // with the texture's t1.
            quad(a.tex, {q.x0 - out, baseline - q.y1 - out, q.x1 + out, baseline - q.y0 + out}, q.s0 - outUv, q.t1 + outUv,
                 q.s1 + outUv, q.t0 - outUv, c, Blend::Alpha, rimColor);
        }
        top -= a.lineHeight;
    }
}

}  // namespace gold
