#pragma once
// The game's one palette: every generated picture, texture and figure takes its colours from
// here, and assets/palette.json carries the same values to the scenes and the renderer.
#include <cstdint>
#include <string>
#include <vector>

namespace assetgen {

struct Rgb {
    std::uint8_t r, g, b;
};

struct NamedColour {
    const char* name;
    Rgb rgb;
    const char* use;
};

// Warm sky, golden accents, soft earth tones.
namespace pal {
constexpr Rgb skyTop{92, 150, 214}, skyHorizon{255, 210, 160}, sun{255, 236, 184}, fog{246, 214, 178};
constexpr Rgb gold{242, 178, 51}, goldLight{255, 226, 122}, goldDark{176, 112, 26};
constexpr Rgb wood{176, 122, 69}, woodDark{118, 76, 40};
constexpr Rgb metal{140, 154, 166}, metalDark{88, 100, 112};
constexpr Rgb floor{204, 186, 160}, floorDark{158, 140, 118};
constexpr Rgb dirt{140, 101, 66}, dirtDark{96, 68, 46};
constexpr Rgb sand{234, 208, 152}, sandDark{200, 172, 110};
constexpr Rgb water{63, 167, 201}, waterDeep{31, 111, 153}, foam{216, 243, 248};
constexpr Rgb grass{125, 190, 90}, grassDark{79, 143, 58};
constexpr Rgb hedge{86, 140, 74}, hedgeDark{58, 102, 52};
constexpr Rgb cream{255, 243, 220}, brown{107, 63, 34}, ink{58, 38, 24};
constexpr Rgb orange{240, 138, 60}, orangeLight{255, 180, 102}, orangeDark{184, 90, 30};
constexpr Rgb red{217, 72, 59}, green{76, 184, 96}, blue{62, 142, 208};
constexpr Rgb grey{154, 148, 140}, greyDark{96, 92, 88}, white{255, 255, 255};
constexpr Rgb skin{242, 194, 142}, shirt{224, 99, 58}, trousers{63, 95, 143}, hair{90, 54, 32};
constexpr Rgb boots{74, 48, 32}, belt{46, 33, 24};
constexpr Rgb robe{110, 91, 168}, robeDark{78, 62, 128}, beard{237, 237, 230}, sageSkin{232, 185, 138};
}  // namespace pal

std::vector<NamedColour> paletteTable();

}  // namespace assetgen
