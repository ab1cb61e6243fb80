#pragma once
// Calls due at a time of the engine's unscaled clock: networks and stores keep going while the
// game's time scale is 0.
#include <functional>
#include <vector>

namespace gold {

class ServiceTimers {
public:
    void after(double now, double seconds, std::function<void()> call) {
        pending_.push_back({now + (seconds > 0 ? seconds : 0), seq_++, std::move(call)});
    }
    // Runs every call that is due, oldest first; calls added meanwhile wait for the next run.
    void run(double now);
    std::size_t size() const { return pending_.size(); }
    void clear() { pending_.clear(); }

private:
    struct Pending {
        double at;
        unsigned long long seq;
        std::function<void()> call;
    };
    std::vector<Pending> pending_;
    unsigned long long seq_ = 0;
};

}  // namespace gold
