#pragma once
// Runs the timed sequences: resumes those whose wait is over, ends those whose host is gone.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/Sequence.h"

namespace gold {

class GameTime;
class ObjectStore;

class Scheduler {
public:
    // Hosts are looked up in the engine's own store, inline: every start, resume and end asks.
    Scheduler(const GameTime& time, const ObjectStore& objects) : time_(time), objects_(objects) {}
    ~Scheduler();

    void start(ObjectId host, Sequence::Handle h);
    void resumeDue();
    // Costs what the host holds, not what every host holds: objects are destroyed by the
    // thousand while sequences wait by the ten thousand.
    void stopHost(ObjectId host);
    void stopHost(SceneObject& host);
    void stopAll();
    std::size_t count() const { return live_; }
    const GameTime& time() const { return time_; }

private:
    // The wait is copied out of the coroutine when it suspends, so the frame's check of the
    // waiting sequences reads this array and no coroutine frame.
    struct Entry {
        Sequence::Handle handle;
        ObjectId host;
        Sequence::promise_type::Wait wait = Sequence::promise_type::Wait::None;
        double until = 0;
        std::uint64_t frame = 0;
    };
    // The serials of what a host of several sequences started, some of which may have ended
    // since, and how many still run; by the host's slot in the object store. A host of one
    // sequence (most are) keeps it in the object itself.
    struct HostList {
        std::uint32_t live = 0;
        std::vector<std::uint64_t> serials;
    };
    void addToHost(SceneObject& host, std::uint64_t serial, Sequence::Handle h);
    bool isDue(const Entry& e, std::uint64_t frame, double now) const;
    bool untilHolds(const Entry& e) const;
    void resume(std::size_t i);
    void end(std::size_t i);
    std::size_t find(std::uint64_t serial) const;
    void compact();
    void forgetEnded();
    void releaseLeft();
    bool isRunning(Sequence::Handle h) const {
        for (auto r : running_)
            if (r == h) return true;
        return false;
    }

    SceneObject* host(ObjectId id) const;
    const GameTime& time_;
    const ObjectStore& objects_;
    std::vector<Entry> entries_;           // start order, which is the order they resume in
    std::vector<std::uint64_t> serials_;   // beside entries_: grows with each start, so sorted
    std::vector<HostList> hosts_;          // by the host's slot index, for hosts of several
    std::vector<Sequence::Handle> running_;  // the resume stack: a sequence may start another
    std::vector<Sequence::Handle> stopped_;  // stopped while running: they end at their next wait
    // Serials of sequences ended by stopHost whose entries still hold their (destroyed) handle:
    // the frame's pass over the entries clears them in order, which costs next to nothing,
    // where finding each entry at once cost most of destroying a host.
    std::vector<std::uint64_t> ended_;
    std::vector<std::uint64_t> endedScratch_;  // what the frame's pass walks of ended_
    // Frames of lone sequences whose host was destroyed: they never resume, and the next pass
    // destroys them together, a few fetched ahead, where destroying each at once waited for its
    // frame after its host (two misses in a row for every host).
    std::vector<Sequence::Handle> left_;
    std::vector<Sequence::Handle> leftScratch_;
    std::uint64_t nextSerial_ = 0;
    std::size_t live_ = 0;
    bool dirty_ = false;
};

}  // namespace gold
