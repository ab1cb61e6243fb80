/*
 * Spreads numbered tasks over the calling thread and its helpers, and returns once all of them
 * have run. Each round gives every thread a contiguous share, packed with the round number into
 * one atomic word. A thread empties its own share from the front, then takes from the back of the
 * others'. Helpers spin for the next published round and then sleep until woken.
 */
#include "engine/physics/StepThreads.h"

#include <algorithm>
#include <chrono>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace gold {

namespace {
inline void pause() {
#if defined(__x86_64__) || defined(__i386__)
    _mm_pause();
#elif defined(__aarch64__)
    asm volatile("yield");
#endif
}
// The passes of one step follow each other within a few hundred microseconds. A waiting thread
// spins this long for the next before it sleeps, so frames far apart cost no spinning core. It
// never yields: on a busy machine a yield hands the core to another process for a whole slice,
// and the step goes on without the helper.
constexpr auto kSpinTime = std::chrono::microseconds(300);

using Clock = std::chrono::steady_clock;

// Adding this moves the front on by one: the round fills the top 32 bits, the front the next 16,
// the back the low 16.
constexpr std::uint64_t kFront = 1u << 16;
std::uint32_t roundOf(std::uint64_t w) { return static_cast<std::uint32_t>(w >> 32); }
int frontOf(std::uint64_t w) { return static_cast<int>((w >> 16) & 0xffff); }
int backOf(std::uint64_t w) { return static_cast<int>(w & 0xffff); }
std::uint64_t shareWord(std::uint32_t round, int front, int back) {
    return static_cast<std::uint64_t>(round) << 32 | static_cast<std::uint64_t>(front) << 16 | static_cast<std::uint64_t>(back);
}
}  // namespace

StepThreads::StepThreads(int count) : shares_(std::make_unique<Share[]>(static_cast<std::size_t>(std::max(count, 1)))) {
    // Helpers count from 1, because the calling thread works as thread 0.
    for (int i = 1; i < count; ++i) helpers_.emplace_back([this, i] { helper(i); });
}

StepThreads::~StepThreads() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
        // Changes the value spinning helpers compare against, so they leave the spin and find
        // stop_ set.
        published_.fetch_add(1);
    }
    wake_.notify_all();
    for (auto& t : helpers_) t.join();
}

void StepThreads::take(const Job& job, int thread) {
    const int threads = count();
    int done = 0;
    for (int k = 0; k < threads; ++k) {
        Share& share = shares_[static_cast<std::size_t>((thread + k) % threads)];
        const bool own = k == 0;
        std::uint64_t v = share.word.load(std::memory_order_acquire);
        for (;;) {
            // Another round: this one is over, or the caller never waits on a late helper's part.
            if (roundOf(v) != job.round) goto out;
            const int front = frontOf(v), back = backOf(v);
            if (front >= back) break;
            // One swap claims one task: with front 2 and back 5, the owner runs 2 while another
            // thread would run 4. A failed swap reloads v, so the round and bounds are checked
            // again.
            if (!share.word.compare_exchange_weak(v, own ? v + kFront : v - 1, std::memory_order_acq_rel)) continue;
            job.call(job.context, job.first + (own ? front : back - 1), thread);
            ++done;
            v = share.word.load(std::memory_order_acquire);
        }
    }
out:
    // Counted only after the claimed tasks have run, so the caller cannot leave the round during
    // one. The lock keeps the notify from falling between the caller's check and its wait.
    if (done > 0 && finished_.fetch_add(done, std::memory_order_acq_rel) + done == job.tasks) {
        std::lock_guard lock(mutex_);
        done_.notify_all();
    }
}

void StepThreads::runErased(int tasks, Call call, void* context) {
    for (int first = 0; first < tasks; first += kMostTasks) runRound(first, std::min(kMostTasks, tasks - first), call, context);
}

// Ten tasks on four threads start as shares 0 to 2, 2 to 5, 5 to 7 and 7 to 10, ends excluded.
void StepThreads::runRound(int first, int tasks, Call call, void* context) {
    const int threads = count();
    Job job;
    {
        std::lock_guard lock(mutex_);
        job = {job_.round + 1, first, tasks, call, context};
        job_ = job;
        finished_.store(0, std::memory_order_relaxed);
        // Contiguous runs, one per thread.
        for (int t = 0; t < threads; ++t)
            shares_[static_cast<std::size_t>(t)].word.store(
                shareWord(job.round, tasks * t / threads, tasks * (t + 1) / threads), std::memory_order_relaxed);
        published_.store(job.round, std::memory_order_release);
    }
    // Relaxed is enough: a helper counts itself under the mutex, so it either did so before the
    // publish above or sees the new round before waiting.
    if (sleepers_.load(std::memory_order_relaxed) > 0) wake_.notify_all();
    take(job, 0);
    const auto until = Clock::now() + kSpinTime;
    for (int spin = 0; finished_.load(std::memory_order_acquire) < tasks; ++spin) {
        // Reads the clock only on every 64th turn.
        if ((spin & 63) != 63 || Clock::now() < until) {
            pause();
            continue;
        }
        std::unique_lock lock(mutex_);
        done_.wait(lock, [&] { return finished_.load() >= tasks; });
    }
}

bool StepThreads::awaitRound(std::uint32_t seen) const {
    const auto until = Clock::now() + kSpinTime;
    for (int spin = 0; published_.load(std::memory_order_acquire) == seen; ++spin) {
        if ((spin & 63) == 63 && Clock::now() >= until) return false;
        pause();
    }
    return true;
}

void StepThreads::helper(int index) {
    std::uint32_t seen = 0;
    for (;;) {
        if (!awaitRound(seen)) {
            std::unique_lock lock(mutex_);
            sleepers_.fetch_add(1);
            wake_.wait(lock, [&] { return stop_ || published_.load() != seen; });
            sleepers_.fetch_sub(1);
            if (stop_) return;
        }
        Job job;
        {
            std::lock_guard lock(mutex_);
            if (stop_) return;
            // Read under the same lock as the job, so the two match. A late helper gets the newest
            // round and skips those it missed.
            seen = published_.load();
            job = job_;
        }
        take(job, index);
    }
}

}  // namespace gold
