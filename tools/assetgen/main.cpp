// goldroad_assetgen OUT_DIR [sounds|pictures|figures|meshes ...]
// Writes the game's generated assets below OUT_DIR (the repo's assets/ folder, or a scratch
// folder to compare against it). The same source always gives the same pixels and samples.
// goldroad_assetgen --same-pixels A.png B.png: exit 0 when the two decode to the same picture.
#include <stb_image.h>

#include <cstdio>
#include <cstring>
#include <exception>
#include <set>
#include <string>

#include "tools/assetgen/Output.h"

namespace {
// Another zlib packs the same pixels into other bytes: pictures are compared decoded.
int samePixels(const char* a, const char* b) {
    int wa = 0, ha = 0, wb = 0, hb = 0, n = 0;
    unsigned char* pa = stbi_load(a, &wa, &ha, &n, 4);
    unsigned char* pb = stbi_load(b, &wb, &hb, &n, 4);
    int result = 1;
    if (!pa || !pb) std::fprintf(stderr, "assetgen: cannot read %s\n", pa ? b : a);
    else if (wa != wb || ha != hb) std::fprintf(stderr, "assetgen: %s is %dx%d, %s is %dx%d\n", a, wa, ha, b, wb, hb);
    else if (std::memcmp(pa, pb, static_cast<std::size_t>(wa) * static_cast<std::size_t>(ha) * 4) != 0)
        std::fprintf(stderr, "assetgen: %s and %s differ in their pixels\n", a, b);
    else result = 0;
    stbi_image_free(pa);
    stbi_image_free(pb);
    return result;
}
}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "--same-pixels") return samePixels(argv[2], argv[3]);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUT_DIR [sounds|pictures|figures|meshes ...]\n", argv[0]);
        return 2;
    }
    std::set<std::string> parts;
    for (int i = 2; i < argc; ++i) {
        std::string p = argv[i];
        if (p != "sounds" && p != "pictures" && p != "figures" && p != "meshes") {
            std::fprintf(stderr, "unknown part '%s' (sounds, pictures, figures or meshes)\n", p.c_str());
            return 2;
        }
        parts.insert(p);
    }
    auto wanted = [&](const char* p) { return parts.empty() || parts.count(p) > 0; };
    try {
        assetgen::Output out(argv[1]);
        if (wanted("pictures") || wanted("figures") || wanted("meshes")) assetgen::writePalette(out);
        if (wanted("sounds")) assetgen::writeSounds(out);
        if (wanted("pictures")) assetgen::writePictures(out);
        if (wanted("figures")) assetgen::writeFigures(out);
        if (wanted("meshes")) assetgen::writeMeshes(out);
        std::printf("wrote %zu files, %zu bytes\n", out.written().size(), out.bytesWritten());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "assetgen: %s\n", e.what());
        return 1;
    }
    return 0;
}
