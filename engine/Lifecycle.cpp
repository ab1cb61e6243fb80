/*
 * Runs the two start-up steps of scripts: wake calls onCreate and queues the script, and a later
 * runPendingStarts calls start. The awoken_ and started_ flags keep either step from running twice
 * for a script.
 */
#include "engine/Lifecycle.h"

#include "engine/AudioBackend.h"
#include "engine/ObjectStore.h"
#include "platform/Script.h"

namespace gold {

void Lifecycle::wake(SceneObject& object) {
    if (!object.activeInTree()) return;
    wakeAudio(object);
    // Goes by index and asks for the size again, as onCreate may add components. awoken_ is set
    // before the call, so a nested wake skips this script.
    for (std::size_t i = 0; i < object.components().size(); ++i) {
        auto* s = object.components()[i]->asScript();
        if (!s || s->awoken_) continue;
        s->awoken_ = true;
        pendingStarts_.push_back({object.id(), s});
        LookupJournal::Starting asking(journal_, *s);
        s->onCreate();
        if (!objects_.get(object.id())) return;  // onCreate destroyed its own object
    }
}

void Lifecycle::componentAdded(SceneObject& object, std::uint32_t sceneOfObject) {
    if (building_ == 0 && sceneOfObject == liveScene_) wake(object);
}

void Lifecycle::runPendingStarts() {
    if (pendingStarts_.empty()) return;
    // The queue is moved out first, since start may wake scripts that push onto it; those wait for
    // the next call.
    auto batch = std::move(pendingStarts_);
    pendingStarts_.clear();
    for (auto& p : batch) {
        SceneObject* o = objects_.get(p.object);
        if (!o) continue;
        if (!o->activeInTree() || !p.script->enabled()) {
            pendingStarts_.push_back(p);  // starts once it is active and enabled
            continue;
        }
        if (p.script->started_) continue;
        p.script->started_ = true;
        LookupJournal::Starting asking(journal_, *p.script);
        p.script->start();
    }
}

void Lifecycle::enterScene(std::uint32_t sceneId) {
    liveScene_ = sceneId;
    pendingStarts_.clear();
}

}  // namespace gold
