// What the 3D view draws of each object, frame by frame, as the objects move and change: the
// mesh level for its distance, and nothing of what left the view.
#include <gtest/gtest.h>

#include "platform/Mesh.h"
#include "platform/World.h"
#include "tests/desktop/DesktopFixture.h"

namespace gold::test {
namespace {

class RenderLists : public DesktopFixture {
protected:
    void SetUp() override {
        DesktopFixture::SetUp();
        open();
        e().loadFromText(R"({"objects": [
            {"name": "Eye", "tag": "MainCamera", "position": [0, 0, 0], "components": [{"type": "Camera"}]},
            {"name": "Coin", "position": [0, 0, 3], "components": [{"type": "Renderer", "mesh": "coin"}]},
            {"name": "Holder", "children": [
                {"name": "Box", "position": [1, 0, 5], "components": [{"type": "Renderer", "mesh": "cube"}]}]}]})",
                         "lists.json", "Lists");
        e().runPendingStarts();
        frames(1);
    }
    long triangles() const { return desktop_->sceneStats().triangles; }
    int drawn() const { return desktop_->sceneStats().drawn; }
    void place(const char* name, Vec3 at) {
        world::findAny(name).get()->transform().setPosition(at);
        frames(1);
    }
};

TEST_F(RenderLists, ACoinIsDrawnWithFewerTrianglesTheFurtherItIs) {
    // The cube's 12 triangles beside it.
    const struct {
        float metres;
        long triangles;
    } walk[] = {{3, 168}, {10, 52}, {40, 16}, {250, 16}, {2, 168}};
    for (auto [metres, coin] : walk) {
        place("Coin", {0, 0, metres});
        EXPECT_EQ(drawn(), 2) << metres << " m";
        EXPECT_EQ(triangles(), coin + 12) << metres << " m";
    }
    place("Coin", {0, 0, 400});  // past the fog's end
    EXPECT_EQ(drawn(), 1);
}

TEST_F(RenderLists, MovesRenamesAndSwitchesShowTheNextFrame) {
    EXPECT_EQ(drawn(), 2);
    place("Coin", {0, 0, -5});  // behind the camera
    EXPECT_EQ(drawn(), 1);
    EXPECT_EQ(triangles(), 12);
    // The box goes with its parent.
    place("Holder", {0, 0, -20});
    EXPECT_EQ(drawn(), 0);
    place("Holder", {0, 0, 0});
    EXPECT_EQ(drawn(), 1);
    world::findAny("Box").get()->get<Renderer>()->mesh = "sphere";
    frames(1);
    EXPECT_EQ(triangles(), static_cast<long>(meshes::primitive("sphere")->triangleCount()));
    world::findAny("Box").get()->get<Renderer>()->setEnabled(false);
    frames(1);
    EXPECT_EQ(drawn(), 0);
    // A holder's mesh replaced at run time is what is drawn.
    SceneObject& box = *world::findAny("Box").get();
    box.get<Renderer>()->setEnabled(true);
    box.add<MeshHolder>().setPrimitive("box");
    frames(1);
    EXPECT_EQ(triangles(), 12);
    box.get<MeshHolder>()->setPrimitive("cylinder");
    frames(1);
    EXPECT_EQ(triangles(), static_cast<long>(meshes::primitive("cylinder")->triangleCount()));
}

}  // namespace
}  // namespace gold::test
