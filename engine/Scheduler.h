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
    // The wait is copied out of the coroutine when it suspends, so the frame's check of the
    // waiting sequences reads this array and no coroutine frame.
    struct Entry {
        Sequence::Handle handle;
        ObjectId host;
        Sequence::promise_type::Wait wait = Sequence::promise_type::Wait::None;
        double until = 0;
        std::uint64_t frame = 0;
    };
    // What the host in a slot of the object store started: the serials of its sequences, some
    // of which may have ended since, and how many still run.
    // Most hosts start one sequence: its serial sits in the list itself, so stopping such a
    // host reads no memory of its own (a host destroyed is seldom in the cache).
    struct HostList {
        std::uint32_t generation = 0;
        std::size_t live = 0;
        std::uint64_t first = 0;
        bool hasFirst = false;
        std::vector<std::uint64_t> more;
        std::size_t size() const { return (hasFirst ? 1 : 0) + more.size(); }
        void push(std::uint64_t serial) {
            if (!hasFirst && more.empty()) {
                first = serial;
                hasFirst = true;
            } else {
                more.push_back(serial);
            }
        }
        void clear() {
            hasFirst = false;
            more.clear();
        }
    };
    bool isReady(const Entry& e) const;
    void resume(std::size_t i);
    void end(std::size_t i);
    std::size_t find(std::uint64_t serial) const;
    void compact();
    bool isRunning(Sequence::Handle h) const {
        for (auto r : running_)
            if (r == h) return true;
        return false;
    }

    const GameTime& time_;
    std::vector<Entry> entries_;           // start order, which is the order they resume in
    std::vector<std::uint64_t> serials_;   // beside entries_: grows with each start, so sorted
    std::vector<HostList> hosts_;          // by the host's slot index
    std::vector<Sequence::Handle> running_;  // the resume stack: a sequence may start another
    std::vector<Sequence::Handle> stopped_;  // stopped while running: they end at their next wait
    std::uint64_t nextSerial_ = 0;
    std::size_t live_ = 0;
    bool dirty_ = false;
};

}  // namespace gold
