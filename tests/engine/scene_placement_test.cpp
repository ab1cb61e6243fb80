/*
 * Checks how an entry that names a template turns into objects. placementOf lays the entry over
 * its template and returns one base description, a list of places for a row, ring or grid, and the
 * numbered name of each copy. The first tests call it directly through place() and errorOf();
 * later ones go through the loader, which adds field checks, float range and nested templates. The
 * level comparison expands all placements into plain JSON with writtenOut(), builds both forms and
 * requires their listing() texts to agree.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/SceneLoader.h"
#include "engine/ScenePlacement.h"
#include "platform/Registry.h"
#include "platform/World.h"
#include "tests/support/TestEngine.h"

namespace gold::test {

using nlohmann::json;

namespace {

// Shared by the tests that call placementOf directly, so a merge must not write into it. Coin has
// no position, so a position found in a base comes from the entry or its placement.
const json kTemplates = json::parse(R"({
  "Coin": { "name": "Coin", "tag": "coin", "scale": [1, 1, 0.2],
            "components": [ { "type": "SphereCollider", "isTrigger": true, "radius": 0.5 } ] }
})");

Placement place(const std::string& entry) { return placementOf(json::parse(entry), kTemplates, "level.json"); }

// Only a SceneError becomes text; another exception escapes and fails the test. An entry that is
// wrongly accepted yields "no error", which matches none of the expected messages.
std::string errorOf(const std::string& entry) {
    try {
        place(entry);
    } catch (const SceneError& e) {
        return e.what();
    }
    return "no error";
}

}  // namespace

TEST(ScenePlacement, RowsRingsAndGridsPlaceNumberedCopies) {
    using P = std::array<double, 3>;
    // Both ends of "from" and "to" are included, so four copies have three gaps: (9, 0, 3) / 3
    // gives a step of (3, 0, 1), and the second copy is at (3, 1, 1). The "#" in the name is where
    // the number goes, counted from 1.
    Placement trail = place(R"({ "template": "Coin", "name": "Trail#A", "row": { "from": [0, 1, 0], "to": [9, 1, 3], "count": 4 } })");
    ASSERT_EQ(trail.places.size(), 4u);
    EXPECT_EQ(trail.nameOf(0), "Trail1A");
    EXPECT_EQ(trail.nameOf(3), "Trail4A");
    EXPECT_EQ(trail.places[1], (P{3, 1, 1}));
    EXPECT_EQ(trail.places[3], (P{9, 1, 3}));
    // The base reads as the first copy; every copy keeps the template's tag and components.
    EXPECT_EQ(trail.base["name"], "Trail1A");
    // json compares numbers by value, so it makes no difference whether the position is stored as
    // whole numbers or doubles.
    EXPECT_EQ(trail.base["position"], json::parse("[0.0, 1.0, 0.0]"));
    EXPECT_EQ(trail.base["tag"], "coin");

    Placement step = place(R"({ "template": "Coin", "name": "Step", "row": { "from": [0, 0, 0], "step": [0, 0, 2], "count": 2 } })");
    // Without a "#" the number is added at the end of the name.
    EXPECT_EQ(step.nameOf(1), "Step2");
    EXPECT_EQ(step.places[1], (P{0, 0, 2}));
    // A ring starts on +x and turns towards +z.
    Placement ring = place(R"({ "template": "Coin", "name": "Ring", "ring": { "center": [10, 2, 10], "radius": 2, "count": 4 } })");
    ASSERT_EQ(ring.places.size(), 4u);
    // Four copies are a quarter turn apart: the first at x = 10 + 2, the second at z = 10 + 2,
    // both at the centre's height. The tolerance allows for rounding in the trigonometry.
    EXPECT_NEAR(ring.places[0][0], 12, 1e-9);
    EXPECT_NEAR(ring.places[1][2], 12, 1e-9);
    EXPECT_NEAR(ring.places[1][1], 2, 1e-9);
    // Grid: columns along x, rows along z, row by row.
    Placement grid = place(R"({ "template": "Coin", "name": "Grid", "grid": { "from": [0, 0, 0], "step": [1, 5], "columns": 2, "rows": 2 } })");
    ASSERT_EQ(grid.places.size(), 4u);
    // The grid's step holds only x and z. With two columns, index 1 is the second column of the
    // first row and index 2 starts the second row.
    EXPECT_EQ(grid.places[1], (P{1, 0, 0}));
    EXPECT_EQ(grid.places[2], (P{0, 0, 5}));
}

TEST(ScenePlacement, EntryKeysOverrideTheTemplateAndComponentsMergeByType) {
    Placement big = place(R"({ "template": "Coin", "name": "Big", "position": [1, 2, 3], "active": false,
        "components": [ { "type": "SphereCollider", "radius": 2 }, { "type": "Renderer", "mesh": "sphere" } ] })");
    // An empty list of places means a single object: the base alone describes it, and the entry
    // may give its own position, which a placed group may not.
    EXPECT_TRUE(big.places.empty());
    EXPECT_EQ(big.base["name"], "Big");
    EXPECT_EQ(big.base["active"], false);
    EXPECT_EQ(big.base["position"], json::parse("[1, 2, 3]"));
    // The entry's SphereCollider joins the template's one of the same type: radius becomes 2 and
    // isTrigger stays true. Renderer has no partner in the template and is added, which makes two
    // components.
    ASSERT_EQ(big.base["components"].size(), 2u);
    EXPECT_EQ(big.base["components"][0]["radius"], 2);
    EXPECT_EQ(big.base["components"][0]["isTrigger"], true);
    EXPECT_EQ(place(R"({ "template": "Coin" })").base["name"], "Coin") << "a lone copy keeps the template's name";
    EXPECT_FALSE(kTemplates["Coin"].contains("position")) << "the template itself is untouched";
}

TEST(ScenePlacement, MistakesNameFileObjectAndKey) {
    struct Case {
        const char* entry;
        const char* message;
    } cases[] = {
        {R"({ "template": "Gem", "name": "G" })", "level.json: object \"G\": key \"template\": no template named \"Gem\""},
        {R"({ "template": "Coin", "name": "C", "row": { "from": [0, 0, 0], "to": [1, 0, 0], "count": 0 } })",
         "level.json: object \"C\": key \"row\": key \"count\": expected a whole number from 1 to 10000"},
        {R"({ "template": "Coin", "name": "C", "row": { "from": [0, 0, 0], "count": 2 } })",
         "level.json: object \"C\": key \"row\": give one of \"to\" and \"step\""},
        {R"({ "template": "Coin", "name": "C", "ring": { "center": [0, 0], "radius": 1, "count": 2 } })",
         "level.json: object \"C\": key \"ring\": key \"center\": expected [x, y, z]"},
        {R"({ "template": "Coin", "name": "C", "grid": { "from": [0, 0, 0], "step": [1, 1], "columns": 2, "rows": 1, "gap": 1 } })",
         "level.json: object \"C\": key \"grid\": unknown key \"gap\""},
        {R"({ "template": "Coin", "name": "C", "position": [0, 0, 0], "ring": { "center": [0, 0, 0], "radius": 1, "count": 2 } })",
         "level.json: object \"C\": key \"ring\": a placed group takes no \"position\""},
        {R"({ "template": "Coin", "name": "C", "row": {}, "grid": {} })",
         "level.json: object \"C\": give only one of \"row\", \"ring\" and \"grid\""},
    };
    // The whole text is compared, so the file, the object and the path of keys are all fixed here.
    // In the last case both groups are empty, yet the message is about giving two of them: that
    // check comes before their contents are read.
    for (auto& c : cases) EXPECT_EQ(errorOf(c.entry), c.message) << c.entry;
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
        // The template is valid by itself; the bad radius arrives with the entry. Fields are
        // checked after the merge, and the error names the object C, not the template.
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

namespace gold::test {

namespace {

// Every placing entry written out as plain objects, one per copy, as a file could say it.
json writtenOut(const json& list, const json& templates) {
    json out = json::array();
    for (const json& o : list) {
        // Something that is not an object is passed on unchanged, and so is an entry without a
        // template, apart from its children, which may hold placements of their own.
        if (!o.is_object() || !o.contains("template")) {
            json plain = o;
            if (plain.is_object() && plain.contains("children")) plain["children"] = writtenOut(plain["children"], templates);
            out.push_back(std::move(plain));
            continue;
        }
        Placement p = placementOf(o, templates, "level");
        // Children are expanded once in the base, before the copies are taken from it, so each
        // copy carries the finished list.
        if (p.base.contains("children")) p.base["children"] = writtenOut(p.base["children"], templates);
        if (p.places.empty()) out.push_back(p.base);
        for (std::size_t i = 0; i < p.places.size(); ++i) {
            json one = p.base;
            // The base reads as the first copy, so name and position have to be replaced for each
            // one.
            one["name"] = p.nameOf(i);
            one["position"] = json::array({p.places[i][0], p.places[i][1], p.places[i][2]});
            out.push_back(std::move(one));
        }
    }
    return out;
}

void listDesc(const SceneObjectDesc& d, std::string& out) {
    const SceneObjectDesc::Parts& p = *d.parts;
    out += d.name + "|" + p.origin + "|" + p.tag + "|" + std::to_string(p.layer) + (p.active ? "|on" : "|off");
    for (auto& c : p.components) {
        out += "|" + c.type->name + "(" + std::to_string(c.enabled) + ")";
        // dump() keeps 1 and 1.0 apart, so this comparison is stricter than comparing the json
        // values.
        for (auto& f : c.fields) out += " " + f.key + "=" + f.value->dump();
    }
    out += "\n";
    for (auto& child : p.children) listDesc(child, out);
}

// What a built scene holds, in build order: the descriptions and the objects made from them.
std::string listing(Engine& e, const BuiltScene& s) {
    std::string out;
    for (auto& d : s.templates->objects) listDesc(d, out);
    // Ten numbers of at most 16 characters and 11 separators fit well within this.
    char buf[256];
    for (ObjectId id : s.objects) {
        const SceneObject* o = e.objects().get(id);
        const Vec3 p = o->transform().localPosition(), sc = o->transform().localScale();
        const Quat q = o->transform().localRotation();
        // Nine significant digits tell any two different floats apart, so equal text means equal
        // values and no tolerance hides a difference. Object ids are left out because both builds
        // live in one engine and get different ones.
        std::snprintf(buf, sizeof buf, "|%.9g %.9g %.9g|%.9g %.9g %.9g %.9g|%.9g %.9g %.9g|", p.x, p.y, p.z, q.x, q.y, q.z, q.w,
                      sc.x, sc.y, sc.z);
        out += o->name() + "|" + o->tag() + "|" + (o->parent() ? o->parent()->name() : "-") + buf;
        for (auto& c : o->components()) out += c->type()->name + (c->enabled() ? " " : "(off) ");
        out += "\n";
    }
    return out;
}

}  // namespace

// Copies are described once and copied; the level must come out as if each were written out.
TEST(ScenePlacement, EachLevelBuildsAsWithItsPlacementsWrittenOut) {
    for (const char* level : {"FirstScene", "SecondScene"}) {
        std::ifstream in(std::string(GOLDROAD_SOURCE_DIR) + "/scenes/" + level + ".json");
        std::stringstream text;
        text << in.rdbuf();
        json plain = json::parse(text.str());
        plain["objects"] = writtenOut(plain["objects"], plain.value("templates", json::object()));
        TestEngine te;
        BuiltScene placed = te->loader().buildFromText(text.str(), level, level);
        // The expanded JSON goes back to text so that both forms take the same way through the
        // loader; dump() writes doubles so that they read back unchanged.
        BuiltScene copied = te->loader().buildFromText(plain.dump(), level, level);
        // Keeps two nearly empty listings from passing as equal.
        EXPECT_GT(placed.objects.size(), 100u) << level;
        const std::string a = listing(*te, placed), b = listing(*te, copied);
        std::size_t at = 0;
        while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
        // Steps back to the start of the line, so the failure shows it whole: with a line break at
        // index 2 and the first difference at index 4, the comparison starts at 3. For equal texts
        // the index ends up at their length and both pieces are empty.
        at = a.rfind('\n', at) == std::string::npos ? 0 : a.rfind('\n', at) + 1;
        EXPECT_EQ(a.substr(at, 300), b.substr(at, 300)) << level << ": the first line that differs";
    }
}

TEST(ScenePlacement, ACopyPlacedBeyondAFloatIsNamedInTheError) {
    TestEngine te;
    try {
        // The copies are at x = 0, 3e38 and 6e38. Only the third is too large for a float, so the
        // error must name Far3 and not the entry.
        te->loader().buildFromText(R"({
          "templates": { "Coin": { "name": "Coin" } },
          "objects": [ { "template": "Coin", "name": "Far", "row": { "from": [0, 0, 0], "step": [3e38, 0, 0], "count": 3 } } ]
        })", "far.json", "Far");
        FAIL() << "a copy out of a float's range must refuse the file";
    } catch (const SceneError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "far.json: object \"Far3\": key \"position\": number out of range (a float holds at most about 3.4e38)");
    }
}

TEST(ScenePlacement, TemplatesMayPlaceOthersAmongTheirChildren) {
    TestEngine te;
    te->loadFromText(R"({
      "templates": { "Post": { "name": "Post", "tag": "post" },
                     "Fence": { "name": "Fence", "children": [ { "template": "Post", "name": "P", "row": { "from": [0, 0, 0], "step": [1, 0, 0], "count": 3 } } ] } },
      "objects": [ { "template": "Fence", "name": "F#", "row": { "from": [0, 0, 5], "step": [0, 0, 4], "count": 2 } } ]
    })", "fence.json", "Fence");
    ASSERT_NE(world::find("F2"), nullptr);
    // The second fence is one step of 4 from z = 5. Each fence brings its own three posts, so two
    // fences make 6, and the one instantiated below raises that to 9.
    EXPECT_EQ(world::find("F2")->transform().position().z, 9);
    EXPECT_EQ(world::findAllWithTag("post").size(), 6u);
    EXPECT_NE(world::instantiate(TemplateRef{"Fence"}, Vec3{}, Quat{}), nullptr);
    EXPECT_EQ(world::findAllWithTag("post").size(), 9u);
    try {
        // No object uses Fence here, so the refusal shows that templates are checked when the file
        // is read, not when they are first placed.
        te->loader().buildFromText(R"({
          "templates": { "Post": { "name": "Post" },
                         "Fence": { "name": "Fence", "children": [ { "template": "Post", "name": "P", "row": { "from": [0, 0, 0], "count": 3 } } ] } },
          "objects": []
        })", "fence.json", "Bad");
        FAIL() << "a bad row among a template's children must refuse the file";
    } catch (const SceneError& e) {
        EXPECT_EQ(std::string(e.what()), "fence.json: template \"Fence\": object \"P\": key \"row\": give one of \"to\" and \"step\"");
    }
}

}  // namespace gold::test
