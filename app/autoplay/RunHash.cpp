/*
 * Reduces the state of a running game to a short hash by way of a readable text. The text holds
 * the scene, the registry's state and the places of the hero and moving bodies, so changing its
 * format changes the hash and older recordings no longer match.
 */
#include "app/autoplay/RunHash.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "game/core/Catalog.h"
#include "engine/Engine.h"
#include "engine/ObjectStore.h"
#include "platform/Physics.h"
#include "platform/Registry.h"

namespace gold {

namespace {

std::string placeText(Vec3 p) {
    // Rounded, and never "-0.0000", so a last-bit difference does not show.
    auto r = [](float v) {
        // 1.23456 becomes 12346 and then 1.2346; -0.00001 rounds to negative zero, which the next
        // line turns into 0.0.
        double x = std::round(static_cast<double>(v) * 1e4) / 1e4;
        return x == 0 ? 0.0 : x;
    };
    char buf[96];
    std::snprintf(buf, sizeof buf, "%.4f %.4f %.4f", r(p.x), r(p.y), r(p.z));
    return buf;
}

}  // namespace

std::string runStateText(Engine& engine) {
    std::string text = "scene " + engine.current() + "\n";
    for (const auto& [name, field] : engine.registry().allState()) text += name + " " + field.get() + "\n";
    std::vector<std::string> bodies;
    engine.objects().forEach([&](SceneObject& o) {
        if (engine.objects().sceneOf(o) != engine.sceneId() || !o.activeInTree()) return;
        const bool hero = o.tag() == names::kTagPlayer;
        auto* body = o.get<RigidBody>();
        // The hero is listed even without a body or with a kinematic one.
        if (hero || (body && !body->isKinematic()))
            bodies.push_back((hero ? "hero " : "body ") + o.name() + " " + placeText(o.transform().position()) + "\n");
    });
    // Sorted so the order in which the store visits objects does not affect the hash.
    std::sort(bodies.begin(), bodies.end());
    for (auto& b : bodies) text += b;
    return text;
}

std::string runHash(Engine& engine) {
    std::uint64_t h = 1469598103934665603ull;
    // Bytes are taken as unsigned, so those above 127 are not sign-extended, and the
    // multiplication wraps at 64 bits.
    for (unsigned char c : runStateText(engine)) {
        h ^= c;
        h *= 1099511628211ull;
    }
    char buf[20];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
    return buf;
}

}  // namespace gold
