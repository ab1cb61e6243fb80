#pragma once
// Runs the timed sequences: resumes those whose wait is over, ends those whose host is gone.
#include <cstdint>
#include <vector>

#include "platform/Sequence.h"

namespace gold {

class GameTime;

class Scheduler {
public:
    explicit Scheduler(const GameTime& time) : time_(time) {}
    ~Scheduler();

    void start(ObjectId host, Sequence::Handle h);
    void resumeDue();
    // Costs what the host holds, not what every host holds: objects are destroyed by the
    // thousand while sequences wait by the ten thousand.
    void stopHost(ObjectId host);
    void stopAll();
    std::size_t count() const { return live_; }
    const GameTime& time() const { return time_; }

private:
    struct Entry {
        Sequence::Handle handle;
        ObjectId host;
    };
    // The sequences of the host in a slot of the object store, in no order.
    struct HostList {
        std::uint32_t generation = 0;
        std::vector<Sequence::Handle> sequences;
    };
    void resume(std::size_t i);
    void end(std::size_t i);
    void forget(ObjectId host, Sequence::Handle h);
    void compact();
    bool isRunning(Sequence::Handle h) const {
        for (auto r : running_)
            if (r == h) return true;
        return false;
    }

    const GameTime& time_;
    std::vector<Entry> entries_;  // start order, which is the order they resume in
    std::vector<HostList> hosts_;  // by the host's slot index
    std::vector<Sequence::Handle> running_;  // the resume stack: a sequence may start another
    std::size_t live_ = 0;
    bool dirty_ = false;
};

}  // namespace gold
