#pragma once
// Runs the timed sequences: resumes those whose wait is over, ends those whose host is gone.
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
    void stopHost(ObjectId host);
    void stopAll();
    std::size_t count() const;
    const GameTime& time() const { return time_; }

private:
    struct Entry {
        Sequence::Handle handle;
        ObjectId host;
    };
    void resume(std::size_t i);
    void compact();
    const GameTime& time_;
    std::vector<Entry> entries_;
    bool isRunning(Sequence::Handle h) const {
        for (auto r : running_)
            if (r == h) return true;
        return false;
    }
    std::vector<Sequence::Handle> running_;  // the resume stack: a sequence may start another
    bool dirty_ = false;
};

}  // namespace gold
