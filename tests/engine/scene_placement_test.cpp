#include <gtest/gtest.h>

#include "engine/SceneLoader.h"
#include "engine/ScenePlacement.h"
#include "platform/Registry.h"
#include "platform/World.h"
#include "tests/support/TestEngine.h"

namespace gold::test {

using nlohmann::json;

namespace {

const json kTemplates = json::parse(R"({
  "Coin": { "name": "Coin", "tag": "coin", "scale": [1, 1, 0.2],
            "components": [ { "type": "SphereCollider", "isTrigger": true, "radius": 0.5 } ] }
})");

json expand(const std::string& objects) {
    json o = json::parse(objects);
    expandPlacements(o, kTemplates, "level.json");
    return o;
}

std::string errorOf(const std::string& objects) {
    try {
        expand(objects);
    } catch (const SceneError& e) {
        return e.what();
    }
    return "no error";
}

}  // namespace

TEST(ScenePlacement, RowsRingsAndGridsPlaceNumberedCopies) {
    json o = expand(R"([
      { "template": "Coin", "name": "Trail#A", "row": { "from": [0, 1, 0], "to": [9, 1, 3], "count": 4 } },
      { "template": "Coin", "name": "Step", "row": { "from": [0, 0, 0], "step": [0, 0, 2], "count": 2 } },
      { "template": "Coin", "name": "Ring", "ring": { "center": [10, 2, 10], "radius": 2, "count": 4 } },
      { "template": "Coin", "name": "Grid", "grid": { "from": [0, 0, 0], "step": [1, 5], "columns": 2, "rows": 2 } }
    ])");
    ASSERT_EQ(o.size(), 4u + 2 + 4 + 4);
    EXPECT_EQ(o[0]["name"], "Trail1A");
    EXPECT_EQ(o[3]["name"], "Trail4A");
    EXPECT_EQ(o[3]["position"], json::parse("[9.0, 1.0, 3.0]"));
    EXPECT_EQ(o[1]["position"], json::parse("[3.0, 1.0, 1.0]"));
    EXPECT_EQ(o[5]["name"], "Step2");
    EXPECT_EQ(o[5]["position"], json::parse("[0.0, 0.0, 2.0]"));
    // A ring starts on +x and turns towards +z.
    EXPECT_NEAR(o[6]["position"][0].get<double>(), 12, 1e-9);
    EXPECT_NEAR(o[7]["position"][2].get<double>(), 12, 1e-9);
    EXPECT_NEAR(o[7]["position"][1].get<double>(), 2, 1e-9);
    // Grid: columns along x, rows along z, row by row.
    EXPECT_EQ(o[11]["position"], json::parse("[1.0, 0.0, 0.0]"));
    EXPECT_EQ(o[12]["position"], json::parse("[0.0, 0.0, 5.0]"));
    // Every copy keeps the template's tag and components.
    for (auto& c : o) EXPECT_EQ(c["tag"], "coin");
}

TEST(ScenePlacement, EntryKeysOverrideTheTemplateAndComponentsMergeByType) {
    json o = expand(R"([
      { "name": "Holder", "children": [
        { "template": "Coin", "name": "Big", "position": [1, 2, 3], "active": false,
          "components": [ { "type": "SphereCollider", "radius": 2 }, { "type": "Renderer", "mesh": "sphere" } ] } ] },
      { "template": "Coin" }
    ])");
    ASSERT_EQ(o.size(), 2u);
    const json& big = o[0]["children"][0];
    EXPECT_EQ(big["name"], "Big");
    EXPECT_EQ(big["active"], false);
    EXPECT_EQ(big["position"], json::parse("[1, 2, 3]"));
    ASSERT_EQ(big["components"].size(), 2u);
    EXPECT_EQ(big["components"][0]["radius"], 2);
    EXPECT_EQ(big["components"][0]["isTrigger"], true);
    EXPECT_EQ(o[1]["name"], "Coin") << "a lone copy keeps the template's name";
    EXPECT_FALSE(kTemplates["Coin"].contains("position")) << "the template itself is untouched";
}

TEST(ScenePlacement, MistakesNameFileObjectAndKey) {
    struct Case {
        const char* objects;
        const char* message;
    } cases[] = {
        {R"([{ "template": "Gem", "name": "G" }])", "level.json: object \"G\": key \"template\": no template named \"Gem\""},
        {R"([{ "template": "Coin", "name": "C", "row": { "from": [0, 0, 0], "to": [1, 0, 0], "count": 0 } }])",
         "level.json: object \"C\": key \"row\": key \"count\": expected a whole number from 1 to 10000"},
        {R"([{ "template": "Coin", "name": "C", "row": { "from": [0, 0, 0], "count": 2 } }])",
         "level.json: object \"C\": key \"row\": give one of \"to\" and \"step\""},
        {R"([{ "template": "Coin", "name": "C", "ring": { "center": [0, 0], "radius": 1, "count": 2 } }])",
         "level.json: object \"C\": key \"ring\": key \"center\": expected [x, y, z]"},
        {R"([{ "template": "Coin", "name": "C", "grid": { "from": [0, 0, 0], "step": [1, 1], "columns": 2, "rows": 1, "gap": 1 } }])",
         "level.json: object \"C\": key \"grid\": unknown key \"gap\""},
        {R"([{ "template": "Coin", "name": "C", "position": [0, 0, 0], "ring": { "center": [0, 0, 0], "radius": 1, "count": 2 } }])",
         "level.json: object \"C\": key \"ring\": a placed group takes no \"position\""},
        {R"([{ "template": "Coin", "name": "C", "row": {}, "grid": {} }])",
         "level.json: object \"C\": give only one of \"row\", \"ring\" and \"grid\""},
    };
    for (auto& c : cases) EXPECT_EQ(errorOf(c.objects), c.message) << c.objects;
}

TEST(ScenePlacement, TheLoaderBuildsPlacedObjectsAndReportsTheirFieldsByName) {
    TestEngine te;
    BuiltScene row = te->loader().buildFromText(R"({
      "templates": { "Coin": { "name": "Coin", "tag": "coin", "components": [ { "type": "SphereCollider", "isTrigger": true } ] } },
      "objects": [ { "template": "Coin", "name": "C", "row": { "from": [0, 0, 0], "step": [1, 0, 0], "count": 3 } } ]
    })", "row.json", "Row");
    ASSERT_EQ(row.objects.size(), 3u);
    EXPECT_EQ(te->objects().get(row.objects[2])->name(), "C3");
    EXPECT_EQ(te->objects().get(row.objects[2])->tag(), "coin");
    try {
        te->loader().buildFromText(R"({
          "templates": { "Coin": { "name": "Coin", "components": [ { "type": "SphereCollider" } ] } },
          "objects": [ { "template": "Coin", "name": "C", "components": [ { "type": "SphereCollider", "radius": "big" } ] } ]
        })", "bad.json", "Bad");
        FAIL() << "a bad merged field must refuse the file";
    } catch (const SceneError& e) {
        EXPECT_EQ(std::string(e.what()), "bad.json: object \"C\", component \"SphereCollider\": field \"radius\": expected a number");
    }
}

}  // namespace gold::test
