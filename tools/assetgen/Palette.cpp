/*
 * Lists the colours with their names and uses, and writes that list as palette.json. paletteTable
 * pairs each constant from pal with its text, and writePalette turns each row into an entry keyed
 * by the colour's name.
 */
#include "tools/assetgen/Palette.h"

#include <cstdio>
#include <nlohmann/json.hpp>

#include "tools/assetgen/Output.h"

namespace assetgen {

// The using directive stays inside the function so that short names such as red or floor do not
// spread through the file. A new colour needs a row here to reach the JSON file.
std::vector<NamedColour> paletteTable() {
    using namespace pal;
    return {
        {"skyTop", skyTop, "sky at the zenith"}, {"skyHorizon", skyHorizon, "sky at the horizon"},
        {"sun", sun, "sun and directional light"}, {"fog", fog, "distance fog"},
        {"gold", gold, "coins, the gold road, title"}, {"goldLight", goldLight, "gold highlights"},
        {"goldDark", goldDark, "gold shadows"},
        {"wood", wood, "wooden ground, barrels, doors"}, {"woodDark", woodDark, "wood grain, barrel hoops' shade"},
        {"metal", metal, "metal ground, barrel hoops"}, {"metalDark", metalDark, "metal shade"},
        {"floor", floor, "stone floor, maze floors"}, {"floorDark", floorDark, "stone joints"},
        {"dirt", dirt, "dirt ground"}, {"dirtDark", dirtDark, "dirt shade"},
        {"sand", sand, "sand ground, beaches"}, {"sandDark", sandDark, "sand shade"},
        {"water", water, "water surface"}, {"waterDeep", waterDeep, "deep water, the sea"}, {"foam", foam, "foam, spray"},
        {"grass", grass, "grass"}, {"grassDark", grassDark, "grass shade"},
        {"hedge", hedge, "maze walls"}, {"hedgeDark", hedgeDark, "maze wall shade"},
        {"cream", cream, "panels, button text"}, {"brown", brown, "panel frames, outlines"}, {"ink", ink, "text on panels"},
        {"orange", orange, "buttons"}, {"orangeLight", orangeLight, "button hover"}, {"orangeDark", orangeDark, "button pressed, edges"},
        {"red", red, "red bottle, red world, warnings"}, {"green", green, "green bottle, green world"},
        {"blue", blue, "blue bottle, blue world"}, {"grey", grey, "empty and unlit pieces"}, {"greyDark", greyDark, "rolling spheres, cubes"},
        {"white", white, "highlights"},
        {"skin", skin, "the hero's skin"}, {"shirt", shirt, "the hero's shirt"}, {"trousers", trousers, "the hero's trousers"},
        {"hair", hair, "the hero's hair"}, {"boots", boots, "the hero's boots"}, {"belt", belt, "the hero's belt"},
        {"robe", robe, "the sage's robe"}, {"robeDark", robeDark, "the sage's sleeves and hat"},
        {"beard", beard, "the sage's beard"}, {"sageSkin", sageSkin, "the sage's skin"},
    };
}

void writePalette(Output& out) {
    // The ordered type keeps the entries in table order; the plain json type would sort them by
    // name.
    nlohmann::ordered_json j;
    for (auto& c : paletteTable()) {
        // Exactly enough for '#', six hex digits and the closing null.
        char hex[8];
        std::snprintf(hex, sizeof hex, "#%02x%02x%02x", c.rgb.r, c.rgb.g, c.rgb.b);
        // The name is the key, so names must be unique: a repeated one would replace the earlier
        // entry's value. Two pairs with string keys become a JSON object, which holds its own copy
        // of the hex text.
        j[c.name] = {{"hex", hex}, {"use", c.use}};
    }
    out.writeText("palette.json", j.dump(2) + "\n");
}

}  // namespace assetgen
