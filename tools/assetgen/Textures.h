#pragma once
// Tileable ground textures, one per ground kind, and the world's other surfaces.
#include <string>
#include <vector>

#include "tools/assetgen/Raster.h"

namespace assetgen {

struct Texture {
    std::string name;
    std::string use;
    Canvas canvas;
};

std::vector<Texture> groundTextures();

}  // namespace assetgen
