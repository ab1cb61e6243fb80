/*
 * A tap puts down the replacement and starts a sequence that waits a frame, turns the colliders
 * off and builds one object per triangle, each with a random blast. It then hides the renderer and
 * destroys the object a second later. The pieces are separate objects with removal times of their
 * own, so they stay after the object they came from is gone.
 */
#include "game/world/TriangleExplosion.h"

#include <string>

#include "platform/Layers.h"
#include "platform/Mesh.h"
#include "platform/Physics.h"
#include "platform/Random.h"

namespace gold {

namespace {

// Both sides of the triangle show.
const std::vector<std::uint32_t> kTwoSided{0, 1, 2, 2, 1, 0};

std::shared_ptr<Mesh> pieceOf(const Mesh& source, const std::vector<std::uint32_t>& indices, std::size_t first) {
    std::vector<Vec3> positions, normals;
    std::vector<Vec2> uvs;
    // Each piece gets its own copy of three vertices, which is why kTwoSided can number them 0 to
    // 2 every time. With first at 3 this reads indices 3, 4 and 5.
    for (std::size_t k = first; k < first + 3; ++k) {
        const std::uint32_t v = indices[k];
        positions.push_back(source.positions()[v]);
        // Normals and uvs are optional in the source; a list that is empty there stays empty in
        // the piece.
        if (!source.normals().empty()) normals.push_back(source.normals()[v]);
        if (!source.uvs().empty()) uvs.push_back(source.uvs()[v]);
    }
    auto piece = std::make_shared<Mesh>();
    piece->name = "Triangle";
    piece->setVertices(std::move(positions), std::move(normals), std::move(uvs));
    piece->setTriangles(0, kTwoSided);
    return piece;
}

}  // namespace

void TriangleExplosion::onTapped() {
    if (DestroyBarrel) world::instantiate(DestroyBarrel, transform().position(), transform().rotation());
    startSequence(SplitMesh(true));
}

Sequence TriangleExplosion::SplitMesh(bool destroy) {
    // Without a mesh holder together with a skinned renderer the split waits a frame; this
    // engine has no skinned renderers, so it always does.
    co_await nextFrame();

    SceneObject& self = object();
    for (Collider* c : self.getAll<Collider>()) c->setEnabled(false);  // no further taps

    auto* holder = self.get<MeshHolder>();
    std::shared_ptr<const Mesh> source = holder ? holder->mesh() : nullptr;
    auto* renderer = self.get<Renderer>();
    // The pieces keep vertex positions local to the source mesh, so they need its position and
    // rotation to appear in place.
    const Vec3 at = transform().position();
    const Quat turn = transform().rotation();
    const int layer = layers::byName("Particle");

    // Without a mesh there are no pieces, but the object is still hidden and removed below.
    const std::size_t subMeshes = source ? source->subMeshCount() : 0;
    for (std::size_t s = 0; s < subMeshes; ++s) {
        const auto& indices = source->triangles(s);
        // A sub-mesh past the end of the material list takes the renderer's last one.
        const Material material = renderer ? renderer->material(s) : Material{};
        // An incomplete last triple is left out: 7 indices give pieces at 0 and 3. Adding to i
        // also avoids the unsigned wrap that size() - 2 would have on a short list.
        for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
            SceneObject& piece = world::create("Triangle " + std::to_string(i / 3));
            // With a negative layer number the piece stays on the layer it was created with.
            if (layer >= 0) piece.setLayer(layer);
            piece.transform().setPosition(at);
            piece.transform().setRotation(turn);
            piece.add<Renderer>().materials = {material};
            piece.add<MeshHolder>().setMesh(pieceOf(*source, indices, i));
            piece.add<BoxCollider>();  // fits itself to the mesh just set
            auto& body = piece.add<RigidBody>();

            // The blast centre is drawn anew for each piece, up to half a unit to the sides and
            // above, so the pieces scatter differently.
            const float dx = rng().range(-0.5f, 0.5f);
            const float dy = rng().range(0.0f, 0.5f);
            const float dz = rng().range(-0.5f, 0.5f);
            const int strength = rng().range(300, 500);
            body.addExplosionForce(static_cast<float>(strength), at + Vec3{dx, dy, dz}, 5, 0, ForceMode::Force);
            // Each piece lasts between 5 and 10 seconds, so they do not all vanish together.
            world::destroy(piece, 5 + rng().range(0.0f, 5.0f));
        }
    }

    if (renderer) renderer->setEnabled(false);
    co_await wait(1);
    // With false the object stays in the scene, hidden and with its colliders off.
    if (destroy) world::destroy(object());
}

}  // namespace gold
