#pragma once
// The wake and start queue of scripts. The object store feeds it: an object that becomes active
// wakes its scripts (onCreate) at once, and they start before their first per-frame step.
#include <cstdint>
#include <vector>

#include "engine/LookupJournal.h"
#include "platform/SceneObject.h"

namespace gold {

class ObjectStore;

class Lifecycle {
public:
    explicit Lifecycle(const ObjectStore& objects) : objects_(objects) {}

    // Wakes the scripts of an active object that have not woken yet, and queues their start.
    void wake(SceneObject& object);
    // A component added at run time wakes at once, like one the scene brought; not while a
    // scene is being built, nor on objects of a scene that is not (yet) the live one.
    void componentAdded(SceneObject& object, std::uint32_t sceneOfObject);
    // Starts what is queued; a script whose object is hidden or which is disabled waits.
    void runPendingStarts();

    // The scene being played; set when a scene is entered, which forgets the old queue.
    void enterScene(std::uint32_t sceneId);
    void beginBuild() { ++building_; }
    void endBuild() { --building_; }
    LookupJournal& journal() { return journal_; }

private:
    struct Pending {
        ObjectId object;
        Script* script;
    };
    const ObjectStore& objects_;
    std::vector<Pending> pendingStarts_;
    std::uint32_t liveScene_ = 0;
    int building_ = 0;
    LookupJournal journal_;
};

}  // namespace gold
