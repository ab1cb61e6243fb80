/*
 * Gives each tracked animator a tree of joint and mesh objects built from its figure, then poses
 * that tree every frame. Animators and spins register through track; the parts are not made until
 * the first afterUpdate that finds a figure name. From then on each frame feeds the animator's
 * parameters to the ClipPlayer and copies the resulting pose into the joints. The joints, the
 * meshes and the figure's parts share one index order, which build sets up and apply relies on.
 */
#include "engine/animation/FigureAnimation.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/MeshAssets.h"
#include "engine/animation/Spin.h"
#include "engine/animation/install_animation.h"
#include "platform/Animator.h"
#include "platform/CharacterMotor.h"
#include "platform/Time.h"

namespace gold {

// State for one animator. A null player means the parts are not built yet; shown and tint hold
// what was last written to the part renderers, so apply can skip frames where neither changed.
struct FigureAnimation::Driven {
    Animator* animator = nullptr;
    ObjectRef owner;
    const Figure* figure = nullptr;
    bool failed = false;
    std::unique_ptr<ClipPlayer> player;
    std::vector<ObjectRef> joints, meshes;
    std::string pendingState;  // played before the parts were built
    bool shown = true;
    Color tint;
};

// The game's data folder: the checkout for a build here, PREFIX/share/goldroad once installed.
std::filesystem::path defaultFiguresDir() { return gameDataDir() / "assets" / "figures"; }

FigureAnimation::FigureAnimation(Engine& engine, std::filesystem::path figuresDir)
    : engine_(engine), library_(std::move(figuresDir)) {}
// Defaulted here, where Driven is complete, because destroying the unique_ptr list needs the full
// type.
FigureAnimation::~FigureAnimation() = default;

FigureAnimation* FigureAnimation::current() {
    Engine* e = Engine::running();
    return e ? e->module<FigureAnimation>() : nullptr;
}

FigureAnimation::Driven* FigureAnimation::find(const Animator& a) const {
    for (auto& d : driven_)
        if (d->animator == &a) return d.get();
    return nullptr;
}

void FigureAnimation::track(Animator& a) {
    if (find(a)) return;
    auto d = std::make_unique<Driven>();
    d->animator = &a;
    d->owner = &a.object();
    driven_.push_back(std::move(d));
}

void FigureAnimation::untrack(Animator& a) {
    std::erase_if(driven_, [&](const std::unique_ptr<Driven>& d) { return d->animator == &a; });
}

// Before the build there is no player, so the state is kept for build to start. Several calls in
// that time leave just the last one.
void FigureAnimation::played(Animator& a, const std::string& state) {
    Driven* d = find(a);
    if (!d) return;
    if (d->player) d->player->play(state);
    else d->pendingState = state;
}

bool FigureAnimation::build(Driven& d) {
    std::string error;
    d.figure = library_.get(d.animator->figure, &error);
    if (!d.figure) {
        // Stops afterUpdate from trying again, so the error is logged once and not every frame.
        // Untracking and tracking the animator again starts with a fresh record.
        d.failed = true;
        engine_.log().error("figure not loaded: " + error, d.owner ? d.owner->name() : std::string());
        return false;
    }
    SceneObject& owner = *d.owner.get();
    const std::uint32_t scene = engine_.objects().sceneOf(owner);
    for (const FigurePart& p : d.figure->parts) {
        // parseFigure guarantees that a parent's index is lower than its child's, so the parent
        // joint is already in d.joints.
        SceneObject* parent = p.parent < 0 ? &owner : d.joints[static_cast<std::size_t>(p.parent)].get();
        SceneObject& joint = engine_.objects().create(owner.name() + "/" + p.name, scene);
        joint.setLayer(owner.layer());
        joint.setParent(parent);
        joint.transform().setLocalPosition(p.pivot);
        joint.transform().setLocalRotation(Quat{});
        // The mesh is a child of the joint, so its offset and scale do not reach the joints
        // further down the tree.
        SceneObject& mesh = engine_.objects().create(owner.name() + "/" + p.name + "/mesh", scene);
        mesh.setLayer(owner.layer());
        mesh.setParent(&joint);
        mesh.transform().setLocalPosition(p.meshOffset);
        mesh.transform().setLocalRotation(Quat{});
        mesh.transform().setLocalScale(p.size);
        auto& r = mesh.add<Renderer>();
        r.mesh = p.mesh;
        r.color = p.color;
        d.joints.push_back(&joint);
        d.meshes.push_back(&mesh);
    }
    d.player = std::make_unique<ClipPlayer>(*d.figure);
    if (!d.pendingState.empty()) d.player->play(d.pendingState);
    d.pendingState.clear();
    return true;
}

void FigureAnimation::apply(Driven& d) {
    const Pose& pose = d.player->pose();
    // pose[i] belongs to parts[i]. The offset is added to the rest pivot, so a zero offset leaves
    // the joint at its pivot.
    for (std::size_t i = 0; i < d.joints.size() && i < pose.size(); ++i) {
        if (SceneObject* j = d.joints[i].get()) {
            j->transform().setLocalPosition(d.figure->parts[i].pivot + pose[i].offset);
            j->transform().setLocalRotation(pose[i].rotation);
        }
    }
    // The object's own renderer is the figure's switch and tint: a blink or a flash on it shows
    // on every part.
    Renderer* own = d.owner->get<Renderer>();
    const bool shown = own ? own->enabled() : true;
    const Color tint = own ? own->color : Color{};
    // Comparing with the last written values avoids touching every part renderer each frame.
    if (shown == d.shown && tint == d.tint) return;
    d.shown = shown;
    d.tint = tint;
    for (std::size_t i = 0; i < d.meshes.size(); ++i)
        if (SceneObject* m = d.meshes[i].get())
            if (auto* r = m->get<Renderer>()) {
                r->setEnabled(shown);
                const Color& c = d.figure->parts[i].color;
                // Multiplies the figure's own colour, not the renderer's current one, so repeated
                // tints do not pile up. A part red of 0.8 under a tint red of 0.5 gives 0.4, and
                // returns to 0.8 when the tint goes back to 1.
                r->color = {c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a};
            }
}

void FigureAnimation::afterUpdate() {
    const float dt = engine_.time().deltaTime();
    for (std::size_t i = 0; i < spins_.size(); ++i)
        if (spins_[i]->enabled() && spins_[i]->object().activeInTree()) spins_[i]->advance(dt);
    // By index: building parts attaches renderers, never animators, so the list holds still.
    for (std::size_t i = 0; i < driven_.size(); ++i) {
        Driven& d = *driven_[i];
        // An empty figure name is looked at again next frame, so it may be set after the animator
        // is tracked. Once the player exists, changing the name does not rebuild the parts.
        if (d.failed || d.animator->figure.empty() || !d.owner) continue;
        // A successful build falls through, so a new figure is posed in the same frame it is
        // created.
        if (!d.player && !build(d)) continue;
        LocomotionInput in;
        in.forward = d.animator->getFloat("Forward");
        in.crouching = d.animator->getBool("Crouch");
        in.verticalSpeed = d.animator->getFloat("Jump");
        // Without a motor nothing reports the ground, so the figure stands on it.
        in.grounded = d.owner->get<CharacterMotor>() ? d.animator->getBool("OnGround") : true;
        d.player->advance(dt, in);
        apply(d);
    }
}

std::string FigureAnimation::stateOf(const Animator& a) const {
    Driven* d = find(a);
    return d && d->player ? d->player->state() : std::string();
}

const Pose* FigureAnimation::poseOf(const Animator& a) const {
    Driven* d = find(a);
    return d && d->player ? &d->player->pose() : nullptr;
}

void installAnimation(Engine& engine) {
    // A second call changes nothing, not even the mesh folder.
    if (engine.module<FigureAnimation>()) return;
    // The same assets folder the desktop build takes its sounds and pictures from; the mesh
    // files follow it too.
    const std::string assets = engine.settings().getString("assets.folder", "");
    // With the setting "data", meshes come from data/meshes and figures from data/figures. When it
    // is empty the mesh folder is left as it was and figures use the default folder.
    if (!assets.empty()) setMeshAssetsDir(std::filesystem::path(assets) / "meshes");
    engine.addModule(std::make_unique<FigureAnimation>(
        engine, assets.empty() ? defaultFiguresDir() : std::filesystem::path(assets) / "figures"));
}

}  // namespace gold
