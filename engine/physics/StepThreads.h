#pragma once
// The threads a physics step shares its work with: the calling thread and `count - 1` helpers.
// Work comes as numbered tasks; which thread runs which task varies, so a task must write only
// what is its own, and the caller combines the results in task order.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <type_traits>
#include <thread>
#include <vector>

namespace gold {

class StepThreads {
public:
    explicit StepThreads(int count);
    ~StepThreads();
    StepThreads(const StepThreads&) = delete;
    StepThreads& operator=(const StepThreads&) = delete;

    int count() const { return static_cast<int>(helpers_.size()) + 1; }

    // Runs `task(index, thread)` for every index below `tasks` and returns when all are done;
    // `thread` is 0 for the caller and 1 to count() - 1 for the helpers. `share` false keeps a
    // small job on the caller: waking the helpers costs more than it saves.
    template <class F>
    void run(int tasks, F&& task, bool share = true) {
        if (tasks <= 0) return;
        if (helpers_.empty() || tasks == 1 || !share) {
            for (int i = 0; i < tasks; ++i) task(i, 0);
            return;
        }
        using Task = std::remove_reference_t<F>;
        runErased(tasks, [](void* f, int i, int t) { (*static_cast<Task*>(f))(i, t); }, &task);
    }

private:
    using Call = void (*)(void*, int, int);
    struct Job {
        std::uint32_t round;
        int first, tasks;  // tasks first to first + tasks - 1
        Call call;
        void* context;
    };
    // Each thread's share of a round: a run of tasks its owner takes from the front, and the
    // others, once done with their own, from the back. The same thread thus meets the same
    // bodies and pairs in every pass, and their memory stays in its cache. The round sits in
    // the high half, so a helper late for its round can take nothing of the next one; the
    // front and back in the low half.
    struct alignas(64) Share {
        std::atomic<std::uint64_t> word{0};
    };
    static constexpr int kMostTasks = 0xffff;  // a round's tasks must fit a share's ends
    void runRound(int first, int tasks, Call call, void* context);
    void runErased(int tasks, Call call, void* context);
    void helper(int index);
    void take(const Job& job, int thread);
    bool awaitRound(std::uint32_t seen) const;  // false when none came for a while

    std::vector<std::thread> helpers_;
    std::unique_ptr<Share[]> shares_;
    alignas(64) std::mutex mutex_;
    std::condition_variable wake_, done_;
    Job job_{0, 0, 0, nullptr, nullptr};  // the round being run, under the mutex
    bool stop_ = false;
    // Apart from each other and from the above: helpers spin reading the one while they
    // finish on the other.
    alignas(64) std::atomic<std::uint32_t> published_{0};  // the round's number, for helpers to spin on
    alignas(64) std::atomic<int> finished_{0};
    alignas(64) std::atomic<int> sleepers_{0};  // helpers waiting on `wake_`
};

}  // namespace gold
