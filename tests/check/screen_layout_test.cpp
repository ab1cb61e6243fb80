/*
 * Checks the layout checker by feeding it small scenes written as JSON text and reading the faults
 * it returns as sentences. The builders card(), text() and button() make the objects, faultsOf()
 * loads them into a fresh engine and measures them for one screen shape, and mentions() searches
 * the result. Later tests walk the desktop overlays through their looks on a live engine and run
 * the whole command on a fixture scene. Layout results depend on the font, which is loaded once
 * and shared.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>

#include "app/check/FontMetrics.h"
#include "app/check/ScreenLayout.h"
#include "engine/Engine.h"
#include "engine/ui/DesktopOverlays.h"
#include "platform/Widgets.h"
#include "engine/ObjectStore.h"
#include "platform/Settings.h"
#include "tests/support/TestEngine.h"

namespace gold::test {

namespace {

const check::FontMetrics& font() {
    // Built at the first call and kept for the whole process, so the font setting is read once and
    // a later change to it has no effect here.
    static check::FontMetrics f(settings().getString("ui.font", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
    return f;
}

// The default shape is the first in layoutAspects(), the reference screen. The faults are returned
// as plain strings, so they stay usable after the engine is destroyed on return.
std::vector<std::string> faultsOf(const std::string& objects, const check::Aspect& aspect = check::layoutAspects()[0]) {
    TestEngine te;
    te->loadFromText(R"({"objects": [)" + objects + "]}", "Layout.json", "Layout");
    return check::layoutFaults(*te, aspect, font());
}

// Both parts must stand in the same fault; one part in each of two faults does not count.
bool mentions(const std::vector<std::string>& faults, const std::string& a, const std::string& b) {
    return std::any_of(faults.begin(), faults.end(),
                       [&](const std::string& f) { return f.find(a) != std::string::npos && f.find(b) != std::string::npos; });
}

// A 400 x 240 panel in the middle of the screen and what it holds.
std::string card(const std::string& held) {
    // What is held follows Frame as a sibling, not as its child. It may be several objects joined
    // by commas, but not nothing, because a comma already precedes it. Measured from the centre,
    // the panel reaches 200 to each side and 120 up and down.
    return R"({"name": "Card", "children": [
        {"name": "Frame", "components": [{"type": "PictureWidget", "image": "panel"}, {"type": "WidgetRect", "size": [400, 240]}]},
        )" + held + "]}";
}
// The strings are pasted into the JSON as they are, so a quote or backslash in them would break
// it. The rect is a list of members without braces, such as "size": [300, 60].
std::string text(const std::string& name, const std::string& words, const std::string& rect) {
    return R"({"name": ")" + name + R"(", "components": [{"type": "TextWidget", "fontSize": 28, "text": ")" + words +
           R"("}, {"type": "WidgetRect", )" + rect + "}]}";
}
std::string button(const std::string& name, const std::string& label, const std::string& rect) {
    return R"({"name": ")" + name + R"(", "components": [{"type": "Button", "label": ")" + label +
           R"("}, {"type": "WidgetRect", )" + rect + "}]}";
}

}  // namespace

TEST(ScreenLayout, FaultsNameTheObjectAndWhatItRunsOver) {
    // The offsets are chosen against the panel's half size of 200 by 120. The edge text spans 95 -
    // 20 = 75 to 115, inside the panel yet over its border. The hanging button spans -160 to -100
    // and so passes the lower edge at -120 by 40. Yes covers x from -100 to 20 and No from -20 to
    // 100, which makes an overlap 40 wide.
    struct Case {
        const char* what;
        std::string objects;
        const char* name;      // "" when the layout is sound
        const char* complaint;
    } cases[] = {
        {"a short caption fits its card", card(text("Caption", "Life lost", R"("size": [300, 60])")), "", ""},
        {"a caption wider than the inner border", card(text("Caption", "A caption far too long for the card it is written on", R"("size": [380, 60])")),
         "\"Caption\"", "runs over the inner border"},
        {"a box that spills over the border though its words fit",
         card(text("Caption", "Short words here", R"("size": [380, 60])")), "", ""},
        {"a text placed on the frame's edge", card(text("Caption", "Edge", R"("offset": [0, 95], "size": [200, 40])")),
         "\"Caption\"", "inner border"},
        {"a button hanging out of its panel", card(button("Go", "Go", R"("offset": [0, -130], "size": [200, 60])")),
         "\"Go\"", "sticks out of its panel"},
        {"a label longer than its button", button("Tiny", "A very long label indeed", R"("size": [120, 50])"), "\"Tiny\"",
         "runs out of the button"},
        {"two buttons on one spot of a panel",
         card(button("Yes", "Yes", R"("offset": [-40, 0], "size": [120, 50])") + "," +
              button("No", "No", R"("offset": [40, 0], "size": [120, 50])")),
         "\"Yes\"", "overlap"},
        {"the frame-rate box's corner taken", button("Corner", "Hi", R"("anchor": [0, 0], "offset": [100, 30], "size": [120, 50])"),
         "frame-rate box", "\"Corner\""},
        {"the HUD covering itself",
         R"({"name": "Hud", "tag": "canvasinitial", "children": [)" + button("Pause", "", R"("anchor": [0.9, 0.9], "size": [80, 80])") +
             "," + button("Map", "", R"("anchor": [0.9, 0.85], "size": [200, 200])") + "]}",
         "the HUD's", "overlap"},
    };
    for (auto& c : cases) {
        const auto faults = faultsOf(c.objects);
        // A sound case allows no fault of any kind. A faulty one needs one matching fault and
        // tolerates others beside it. The emptiness test in the message keeps faults[0] from being
        // read out of an empty list.
        if (!*c.name) EXPECT_TRUE(faults.empty()) << c.what << ": " << (faults.empty() ? "" : faults[0]);
        else EXPECT_TRUE(mentions(faults, c.name, c.complaint)) << c.what << ": " << (faults.empty() ? "no fault" : faults[0]);
    }
}

TEST(ScreenLayout, ContentsAnchoredByScreenFractionsDriftOffTheirPanelOnOtherShapes) {
    // Right on the reference screen, off the panel on a 4:3 one: the drift the offsets avoid.
    const std::string drifting = card(button("Back", "Back", R"("anchor": [0.5, 0.435], "size": [200, 60])"));
    // The button's offset is counted from the centre in the panel's own units: it spans -75 to
    // -15, well within 120 either way, whatever the screen's shape. The anchor above is a fraction
    // of the screen instead, so its distance from the panel's centre changes with the shape.
    const std::string pinned = card(button("Back", "Back", R"("offset": [0, -45], "size": [200, 60])"));
    EXPECT_TRUE(faultsOf(drifting, check::layoutAspects()[0]).empty());
    EXPECT_TRUE(mentions(faultsOf(drifting, check::layoutAspects()[1]), "\"Back\"", "4:3"));
    for (const auto& aspect : check::layoutAspects()) EXPECT_TRUE(faultsOf(pinned, aspect).empty()) << aspect.name;
}

// The window's panels are measured in each look they take, inside their own thin frames.
TEST(ScreenLayout, TheWindowsPanelsAreWalkedLookByLook) {
    // The overlays hold on to this engine, so it is declared first and destroyed last.
    TestEngine te;
    te->loadFromText(R"({"objects": [)" + card(text("Caption", "Life lost", R"("size": [300, 60])")) + "]}", "Layout.json", "Layout");
    DesktopOptions options;
    // The last argument is the name of the scene just loaded, and the count for the Options button
    // below relies on that match.
    DesktopOverlays overlays(*te, options, [] {}, "Layout");
    // Gives null when no object has the name. The walk does not stop at a match, so among
    // duplicates the last one visited wins.
    auto overlay = [&](const std::string& name) {
        SceneObject* found = nullptr;
        te->objects().forEach([&](SceneObject& o) {
            if (o.name() == name) found = &o;
        });
        return found;
    };
    std::map<std::string, int> looks;
    overlays.eachLook([&](const std::string& look) {
        ++looks[look];
        // Measured inside the callback, while the look is on; after eachLook returns the overlays
        // are back as they were.
        for (const auto& aspect : check::layoutAspects())
            for (const auto& f : check::layoutFaults(*te, aspect, font())) ADD_FAILURE() << look << ": " << f;
    });
    // Eight is four kinds of ad in two states each. A look that was not visited reads as 0 from
    // the map, so it fails here too.
    EXPECT_EQ(looks["the ad view"], 8) << "each kind of ad, counting and done";
    EXPECT_EQ(looks["the Options button"], 1) << "it shows on the start screen";
    EXPECT_EQ(looks["the options panel"], 2);
    EXPECT_EQ(looks["the controls panel"], 2);
    EXPECT_EQ(looks["the display panel"], 2);
    EXPECT_FALSE(overlay("Overlay/Options")->activeFlag()) << "everything is put back";

    // A button hanging over the options panel's frame, and the Options button over the scene's card.
    overlay("Overlay/Options/Close")->get<WidgetRect>()->offset.y = -225;
    // Half and half is the middle of the screen, where the card stands.
    overlay("Overlay/OptionsButton")->get<WidgetRect>()->anchor = {0.5f, 0.5f};
    std::vector<std::string> faults;
    // The same overlays are walked again, so the faults show that a look is measured with the
    // rectangles as they now are, not with ones set afresh.
    overlays.eachLook([&](const std::string&) {
        for (auto& f : check::layoutFaults(*te, check::layoutAspects()[0], font())) faults.push_back(f);
    });
    EXPECT_TRUE(mentions(faults, "\"Overlay/Options/Close\"", "sticks out of its panel \"Overlay/Options/Panel\""))
        << (faults.empty() ? "no fault" : faults[0]);
    EXPECT_TRUE(mentions(faults, "\"Overlay/OptionsButton\"", "covers \"Frame\""));
}

// The command gives 1 when a layout has faults and 2 when it cannot do its work, here for want of
// a font.
TEST(ScreenLayout, TheCommandFailsOnTheFixtureAndNamesTheText) {
    std::ostringstream out;
    check::LayoutOptions o;
    o.scenesDir = testScenesDir().string();
    o.settingsFile = std::string(GOLDROAD_SOURCE_DIR) + "/tests/scenarios/offline.toml";
    EXPECT_EQ(check::runLayout({"LayoutOverflow"}, o, out), 1);
    EXPECT_NE(out.str().find("\"CardText\""), std::string::npos) << out.str();
    // Only the font changes between the two runs, so the different exit code can come from nothing
    // else. The second stream keeps the first run's text out of the search.
    o.fontFile = "/no/such/font.ttf";
    std::ostringstream none;
    EXPECT_EQ(check::runLayout({"LayoutOverflow"}, o, none), 2);
    EXPECT_NE(none.str().find("/no/such/font.ttf"), std::string::npos) << none.str();
}

}  // namespace gold::test
