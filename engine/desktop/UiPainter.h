#pragma once
// Flat 2D drawing in pixels (origin bottom left, y up): filled rectangles and circles, pictures
// from assets/pictures/, and text in the game's font through stb_truetype. Everything goes into
// batches that change only when the texture does; the screen's are kept until end(), so what
// they hide is known before the 3D view under them is drawn (hideCovered).
#include <filesystem>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/desktop/GlProgram.h"
#include "platform/Math.h"

namespace gold {

struct PixelRect {
    float x0, y0, x1, y1;
    float w() const { return x1 - x0; }
    float h() const { return y1 - y0; }
};

enum class TextAlign { Left, Centre };

// A rectangle of a picture's texels (rows from the bottom).
struct PicturePart {
    int x0, y0, x1, y1;
};
// The cells of an RGBA picture that show anything, one texel around each looked at too so that
// filtering at a cell's edge loses nothing, joined along each row of cells.
std::vector<PicturePart> visibleParts(const unsigned char* rgba, int w, int h);
// Parts joined into boxes, in order, while the clear pixels a box adds stay within
// `quadPixels` for each quad it saves: the parts show nothing between them, and on the software
// rasteriser a quad costs about what shading a few hundred pixels does.
std::vector<PicturePart> fewerParts(const std::vector<PicturePart>& parts, long quadPixels);
// The cells of an RGBA picture that hide what is under them wherever they are sampled: every
// texel of the cell and the one around it opaque, joined along each row of cells.
std::vector<PicturePart> solidParts(const unsigned char* rgba, int w, int h);

// The same pixels as `rects`, in fewer rectangles: those of one column that touch or overlap
// are joined.
std::vector<PixelRect> joinedCovers(std::vector<PixelRect> rects);

// A rim drawn under a text, `width` pixels out from its glyphs: light text on any ground.
struct TextRim {
    Color color{0, 0, 0, 0};
    float width = 0;
};

class UiPainter {
public:
    // A picture the painter draws into and keeps between frames: alpha premultiplied, in pixels
    // with the origin bottom left, as the screen. Holds GL objects: it goes before the painter.
    class Layer {
    public:
        Layer() = default;
        ~Layer();
        Layer(const Layer&) = delete;
        Layer& operator=(const Layer&) = delete;
        int width() const { return w_; }
        int height() const { return h_; }

    private:
        friend class UiPainter;
        unsigned tex_ = 0, fbo_ = 0;
        int w_ = 0, h_ = 0;
    };

    // A font that can't be read leaves text undrawn, with one warning.
    UiPainter(const char* shaderHeader, const std::filesystem::path& fontFile, std::filesystem::path picturesDir);
    ~UiPainter();
    UiPainter(const UiPainter&) = delete;
    UiPainter& operator=(const UiPainter&) = delete;

    // Builds the glyph atlases of these sizes now (with room for a rim of `rimPx` too), so the
    // first frames don't stall on them.
    void prepare(std::initializer_list<float> sizesPx, float rimPx = 0);
    // Starts a frame's drawing: nothing reaches the screen before end(), but with `atOnce` (what
    // the screen holds now stays until the widgets go over it at end(); whatever is drawn between,
    // the 3D view, leaves the pixels hidden by the widgets alone) an opaque layer with nothing
    // laid under it, which hides what is under it anyway, is drawn at once.
    void begin(int w, int h, bool atOnce = false);
    void rect(const PixelRect& r, Color c);
    void frame(const PixelRect& r, float width, Color c);  // an outline
    void circle(Vec2 centre, float radius, Color c);
    bool hasPicture(const std::string& name) { return !name.empty() && pictureTexture(name); }
    // A picture file with no pixel that lets anything through.
    bool opaquePicture(const std::string& name) {
        const Texture* t = name.empty() ? nullptr : pictureTexture(name);
        return t && t->opaque;
    }
    // False (and nothing drawn) when the picture has no file.
    bool picture(const PixelRect& r, const std::string& name, Color tint);
    // In nine slices: the corners keep `borderPx` pixels and `borderTexels` of the picture, the
    // edges and the middle stretch. False (and nothing drawn) when the picture has no file.
    bool nineSlice(const PixelRect& r, const std::string& name, Color tint, float borderPx, float borderTexels);
    // Wrapped at the box's width, centred in it vertically. Glyph and rim are one quad each.
    void text(const std::string& utf8, const PixelRect& box, float sizePx, Color c, TextAlign align = TextAlign::Centre,
              TextRim rim = {});
    float textWidth(const std::string& utf8, float sizePx);
    // What is drawn from here to endLayer() goes into `layer`, made `w` x `h` pixels and cleared.
    void beginLayer(Layer& layer, int w, int h);
    void endLayer();
    // The part (u0, v0)-(u1, v1) of a layer, over `r`; `solid`: drawn as over black, so it
    // hides what is under it (a layer that lets next to nothing through).
    void layer(const Layer& l, const PixelRect& r, float u0, float v0, float u1, float v1, bool solid = false);
    // `r` of the screen is hidden by what this frame draws there (drawn opaque).
    void cover(const PixelRect& r);
    // Writes what this frame's drawing hides so far into the bound framebuffer's depth at the
    // near plane, so that nothing drawn under it with a depth test is shaded there.
    void hideCovered();
    // Draws the frame's batches onto the screen.
    void end();

    int drawCalls() const { return drawCalls_; }
    // The pixels the last frame's drawing hid (see cover), each counted once.
    long coveredPixels() const;
    bool hasFont() const { return !fontData_.empty(); }

private:
    struct Atlas;
    struct Texture {
        unsigned id = 0;
        int w = 0, h = 0;
        bool opaque = false;
        // The parts of the picture that show anything: a picture is drawn as these, so the
        // software rasteriser never shades its empty corners and middles.
        std::vector<PicturePart> parts;
        std::vector<PicturePart> solid;  // the parts that hide what is under them
    };
    // Glyph coverage in red; with `rimPx`, the coverage of a rim that wide in green.
    Atlas& atlas(float sizePx, float rimPx = 0);
    const Texture* pictureTexture(const std::string& name);
    // `opaqueTexture`: every texel of `tex` is opaque, so with an opaque colour the quad needs
    // no blending (the software rasteriser then skips reading what is under it).
    enum class Blend { Off, Alpha, Premultiplied };
    void quad(unsigned tex, const PixelRect& r, float u0, float v0, float u1, float v1, Color c, bool opaqueTexture = false);
    void quad(unsigned tex, const PixelRect& r, float u0, float v0, float u1, float v1, Color c, Blend blend,
              Color rim = kNotGlyph);
    static constexpr Color kNotGlyph{0, 0, 0, -1};  // the rim colour of a quad that is no glyph
    void flush();
    static void appendQuad(std::vector<float>& verts, const PixelRect& r, float u0, float v0, float u1, float v1, Color c, Color rim);
    // Whether a quad laid for the screen this frame meets `r`.
    bool laidUnder(const PixelRect& r) const;
    // The GL state the quads are drawn with, into `w` x `h` pixels, with the plain program.
    void useProgram(int w, int h);
    void selectProgram(bool glyphs);
    void setBlend(Blend b);
    static unsigned alphaTexture(int w, int h, const unsigned char* pixels);

    GlProgram plain_, glyphs_;
    const GlProgram* current_ = nullptr;
    int targetW_ = 1, targetH_ = 1;  // the pixels drawn into
    unsigned vao_ = 0, vbo_ = 0;
    unsigned white_ = 0, disc_ = 0;
    Blend batchBlend_ = Blend::Alpha;
    bool batchGlyphs_ = false;
    bool inLayer_ = false;
    bool atOnce_ = false;  // see begin()
    bool canCopy_ = true;  // layers can be copied onto the screen
    int layerFbo_ = 0;  // the framebuffer a layer's drawing returns to
    float clearColor_[4] = {0, 0, 0, 0};
    std::vector<unsigned char> fontData_;
    std::map<std::pair<int, int>, std::unique_ptr<Atlas>> atlases_;  // by pixels and rim in quarter texels
    std::filesystem::path picturesDir_;
    std::map<std::string, Texture> pictures_;  // id 0: no such file
    // A picture drawn at one size in pixels two frames running is drawn once into a layer of
    // that size and from then on texel for pixel: the software rasteriser filters it once, not
    // every frame.
    struct Scaled {
        Layer layer;
        std::vector<PicturePart> parts;  // in the layer's pixels
        std::vector<PicturePart> solid;
        long lastFrame = 0;
        bool ready = false;
        int sheetX = -1, sheetY = 0;  // its place in the shared sheet, or -1: in a layer of its own
    };
    // Small pictures share one sheet, so the HUD's quads switch texture rarely: on the software
    // rasteriser every switch costs about as much as a small quad's pixels. Packed in rows; when
    // it is full it is emptied at the next frame's start and its pictures drawn into it again.
    static constexpr int kSheet = 1024, kSheetSide = 256;
    Layer sheet_;
    int sheetX_ = 0, sheetY_ = 0, sheetRow_ = 0;
    bool sheetFull_ = false;
    bool placeOnSheet(int w, int h, int& x, int& y);
    // Draws from here to endLayer() into `region` of `layer` (made `w` x `h` pixels if it is not).
    void openLayer(Layer& layer, int w, int h, const PicturePart& region);
    static constexpr int kKeptSide = 512;  // larger pictures' layers go once they are not drawn
    // What a quad costs the software rasteriser over the pixels it shades, in pixels shaded:
    // drawing the HUD's scaled pictures as one quad each instead of their rows of parts took a
    // quarter off what the widgets cost it.
    static constexpr long kQuadPixels = 512;
    // `border` pixels and `texels`: in nine slices.
    const Scaled* scaledPicture(const std::string& name, const Texture& t, int w, int h, float border = 0, float texels = 0);
    void drawScaled(const Scaled& sc, const Texture& t, const PixelRect& r, Color tint, int w, int h);
    void nineQuads(const Texture& t, const PixelRect& r, Color tint, float border, float texels, Blend blend);
    std::map<std::tuple<std::string, int, int>, Scaled> scaled_;
    long frame_ = 0;
    // A run of the screen's quads with one texture and one blend.
    struct Batch {
        unsigned tex;
        Blend blend;
        int first, count;  // vertices
        // Or a copy of a layer's framebuffer, w x h from fromX, fromY, to x, y on the screen.
        unsigned fromFbo = 0;
        int x = 0, y = 0, w = 0, h = 0, fromX = 0, fromY = 0;
        bool glyphs = false;  // drawn with the glyph program
    };
    std::vector<Batch> batches_;
    std::vector<float> screenVerts_, layerVerts_;
    std::size_t batchStart_ = 0;  // where the open batch begins in its vertices
    std::vector<PixelRect> covered_, lastCovered_;
    unsigned batchTex_ = 0;
    int w_ = 1, h_ = 1;
    int drawCalls_ = 0;
};

}  // namespace gold
