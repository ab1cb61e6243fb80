// goldroad_assetgen OUT_DIR [sounds|pictures|figures|meshes ...]
// Writes the game's generated assets below OUT_DIR (the repo's assets/ folder, or a scratch
// folder to compare against it). The same source always gives the same bytes.
#include <cstdio>
#include <exception>
#include <set>
#include <string>

#include "tools/assetgen/Output.h"

int main(int argc, char** argv) {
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
