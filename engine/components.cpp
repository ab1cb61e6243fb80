/*
 * Registers the engine's components by name, with the fields that data can set on each. Plain
 * fields are bound straight to members, while custom handlers check or convert a value before
 * storing it and report a bad one through the FieldSource it came from. The mesh components have
 * the most rules, so they are set up in a helper of their own.
 */
#include "engine/components.h"

#include "engine/MeshAssets.h"
#include "engine/animation/Spin.h"
#include "engine/ui/UiAction.h"

#include <cmath>

#include "platform/Animator.h"
#include "platform/ControlsHelp.h"
#include "platform/Audio.h"
#include "platform/Mesh.h"
#include "platform/Minimap.h"
#include "platform/Registry.h"
#include "platform/Widgets.h"

namespace gold {

namespace {

std::string inQuotes(const std::string& s) { return "\"" + s + "\""; }
std::string primitiveList() {
    std::string out = "the built-in meshes are";
    const auto& names = meshes::primitiveNames();
    // Puts a space before the first name, " and " before the last and ", " before the others:
    // three names a, b, c give "the built-in meshes are a, b and c".
    for (std::size_t i = 0; i < names.size(); ++i) out += (i == 0 ? " " : i + 1 == names.size() ? " and " : ", ") + names[i];
    return out;
}
// The isfinite test is needed because NaN < 0 is false and NaN would otherwise pass. Zero is
// accepted.
float nonNegative(float v, const FieldSource& src) {
    if (!std::isfinite(v) || v < 0) src.fail("expected a number of at least 0");
    return v;
}
// Each call is made for its check alone; the vector is returned unchanged.
Vec3 nonNegative(Vec3 v, const FieldSource& src) {
    nonNegative(v.x, src);
    nonNegative(v.y, src);
    nonNegative(v.z, src);
    return v;
}
// Both ends are allowed: with 3 to 256, the values 3 and 256 pass and 2 fails.
int inRange(int v, int lo, int hi, const FieldSource& src) {
    if (v < lo || v > hi) src.fail("expected a whole number from " + std::to_string(lo) + " to " + std::to_string(hi));
    return v;
}
// A scene names a primitive and the sizes it needs; the mesh is built when first drawn or read.
void registerMeshComponents(Registry& r) {
    // Wraps a change to one size value into a handler that reads the whole PrimitiveSize, edits it
    // and writes it back, so setting the radius keeps the height already there. The change is
    // captured by value because the handler runs long after this call has returned.
    auto sized = [](auto change) {
        return [change](MeshHolder& h, const FieldSource& src) {
            PrimitiveSize s = h.primitiveSize();
            change(s, src);
            h.setPrimitiveSize(s);
        };
    };
    r.add<MeshHolder>("MeshHolder")
        .custom("mesh",
                [](MeshHolder& h, const FieldSource& src) {
                    std::string name = src.asString();
                    // Primitive names are tried first, so a mesh file with the same name as a
                    // primitive is not reached.
                    if (meshes::isPrimitive(name)) return h.setPrimitive(name);
                    const MeshAsset* a = meshAsset(name);
                    // The dereference of a below relies on fail not returning.
                    if (!a) src.fail("unknown mesh " + inQuotes(name) + " (" + primitiveList() + ", or a file of assets/meshes/)");
                    // Its own copy: a shatter may take a holder's mesh apart.
                    h.setMesh(std::make_shared<Mesh>(*a->mesh), name);
                })
        .custom("size", sized([](PrimitiveSize& s, const FieldSource& src) { s.size = nonNegative(src.asVec3(), src); }))
        .custom("radius", sized([](PrimitiveSize& s, const FieldSource& src) { s.radius = nonNegative(src.asFloat(), src); }))
        .custom("height", sized([](PrimitiveSize& s, const FieldSource& src) { s.height = nonNegative(src.asFloat(), src); }))
        .custom("segments", sized([](PrimitiveSize& s, const FieldSource& src) { s.segments = inRange(src.asInt(), 3, 256, src); }))
        .custom("rings", sized([](PrimitiveSize& s, const FieldSource& src) { s.rings = inRange(src.asInt(), 2, 256, src); }));
    r.add<Renderer>("Renderer")
        .custom("mesh",
                [](Renderer& rd, const FieldSource& src) {
                    // Unlike MeshHolder, the renderer stores just the name; the lookups here serve
                    // to refuse an unknown one early.
                    std::string name = src.asString();
                    // "none": the renderer draws nothing of its own (a figure's parts do).
                    if (name != "none" && !meshes::isPrimitive(name) && !meshAsset(name))
                        src.fail("unknown mesh " + inQuotes(name) + " (" + primitiveList() + ", a file of assets/meshes/, or none)");
                    rd.mesh = std::move(name);
                })
        .field("color", &Renderer::color)
        .custom("materials", [](Renderer& rd, const FieldSource& src) {
            // Filled aside and moved in at the end, so the renderer gets the new list after every
            // item has been read. It replaces the earlier list rather than adding to it, and an
            // empty list clears the materials.
            std::vector<Material> list;
            for (auto& item : src.asList()) {
                Material m;
                for (auto& [key, value] : item->asTable()) {
                    // Keys left out keep the Material defaults. An unknown key is an error, so a
                    // misspelt one does not pass unnoticed.
                    if (key == "color") m.color = value->asColor();
                    else if (key == "texture") m.texture = value->asAssetName();
                    else if (key == "tile") m.tile = nonNegative(value->asFloat(), *value);
                    else value->fail("unknown material key (a material has \"color\", \"texture\" and \"tile\")");
                }
                list.push_back(std::move(m));
            }
            rd.materials = std::move(list);
        });
}

}  // namespace

// A name given here is the one data uses, so renaming it breaks existing data even though the C++
// member names stay the same. A field that needs a range check belongs in a custom handler, as
// with Minimap's reach.
void registerEngineComponents(Registry& r) {
    r.add<TextWidget>("TextWidget").field("text", &TextWidget::text).field("color", &TextWidget::color).field("fontSize", &TextWidget::fontSize);
    r.add<PictureWidget>("PictureWidget")
        .custom("image", [](PictureWidget& p, const FieldSource& src) { p.image = src.asAssetName(); }).field("color", &PictureWidget::color);
    r.add<Button>("Button")
        .field("target", &Button::targetObject)
        .field("script", &Button::targetScript)
        .field("operation", &Button::operation)
        .field("interactable", &Button::interactable)
        .field("label", &Button::label)
        .field("role", &Button::role);
    r.add<UiAction>("UiAction").op("run", &UiAction::run);
    r.add<Minimap>("Minimap").custom("reach", [](Minimap& m, const FieldSource& src) {
        const float v = src.asFloat();
        // The negated comparison refuses NaN, zero and negative values; isfinite then refuses
        // infinity, which is above 0.
        if (!(v > 0) || !std::isfinite(v)) src.fail("expected a number of metres above 0");
        m.reach = v;
    });
    r.add<WidgetRect>("WidgetRect").field("anchor", &WidgetRect::anchor).field("size", &WidgetRect::size).field("offset", &WidgetRect::offset)
        .field("stretch", &WidgetRect::stretch);
    r.add<AudioSource>("AudioSource")
        .field("clip", &AudioSource::clip)
        .field("loop", &AudioSource::loop)
        .field("volume", &AudioSource::volume)
        .field("playAtStart", &AudioSource::playAtStart)
        .field("music", &AudioSource::music);
    r.add<AudioListener>("AudioListener");
    r.add<Animator>("Animator").field("states", &Animator::states).field("figure", &Animator::figure);
    r.add<Spin>("Spin")
        .field("degreesPerSecond", &Spin::degreesPerSecond)
        .field("bobHeight", &Spin::bobHeight)
        .field("bobSeconds", &Spin::bobSeconds);
    registerMeshComponents(r);
    r.add<Camera>("Camera").field("fieldOfView", &Camera::fieldOfView);
    r.add<ControlsHelp>("ControlsHelp").custom("part", [](ControlsHelp& h, const FieldSource& src) {
        // parsePart writes the result into h.part itself and returns false for a word it does not
        // know.
        if (!ControlsHelp::parsePart(src.asString(), h.part)) src.fail("expected \"move\" or \"view\"");
    });
    r.add<Light>("Light")
        .field("kind", &Light::kind)
        .field("color", &Light::color)
        .field("intensity", &Light::intensity)
        .field("range", &Light::range)
        .field("spotAngle", &Light::spotAngle);
}

}  // namespace gold
