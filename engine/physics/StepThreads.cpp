#include "engine/physics/StepThreads.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace gold {

namespace {
// The passes of one step follow each other within microseconds. Past the first few hundred
// spins, a waiting thread lets others run between looks: on a busy machine the thread it waits
// for may be waiting for a core.
inline void pause(int spin) {
#if defined(__x86_64__) || defined(__i386__)
    if (spin < 512) return _mm_pause();
#endif
    std::this_thread::yield();
}
// A thread spins about this many times for the next pass before it sleeps, so frames far apart
// cost no spinning core.
constexpr int kSpins = 1100;
}  // namespace

StepThreads::StepThreads(int count) {
    for (int i = 1; i < count; ++i) helpers_.emplace_back([this, i] { helper(i); });
}

StepThreads::~StepThreads() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
        published_.fetch_add(1);
    }
    wake_.notify_all();
    for (auto& t : helpers_) t.join();
}

void StepThreads::take(const Job& job, int thread) {
    for (;;) {
        std::uint64_t v = ticket_.load();
        do {
            if (static_cast<std::uint32_t>(v >> 32) != job.round || static_cast<int>(v & 0xffffffffu) >= job.tasks) return;
        } while (!ticket_.compare_exchange_weak(v, v + 1));
        job.call(job.context, static_cast<int>(v & 0xffffffffu), thread);
        if (finished_.fetch_add(1) + 1 == job.tasks) {
            std::lock_guard lock(mutex_);
            done_.notify_all();
        }
    }
}

void StepThreads::runErased(int tasks, Call call, void* context) {
    Job job;
    {
        std::lock_guard lock(mutex_);
        job = {job_.round + 1, tasks, call, context};
        job_ = job;
        finished_.store(0);
        ticket_.store(static_cast<std::uint64_t>(job.round) << 32);
        published_.store(job.round);
    }
    wake_.notify_all();
    take(job, 0);
    for (int spin = 0; finished_.load() < tasks; ++spin) {
        if (spin < kSpins) {
            pause(spin);
            continue;
        }
        std::unique_lock lock(mutex_);
        done_.wait(lock, [&] { return finished_.load() >= tasks; });
    }
}

void StepThreads::helper(int index) {
    std::uint32_t seen = 0;
    for (;;) {
        for (int spin = 0; published_.load() == seen && spin < kSpins; ++spin) pause(spin);
        Job job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [&] { return stop_ || published_.load() != seen; });
            if (stop_) return;
            seen = published_.load();
            job = job_;
        }
        take(job, index);
    }
}

}  // namespace gold
