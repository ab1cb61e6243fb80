#pragma once
// The threads a physics step shares its work with: the calling thread and `count - 1` helpers.
// Work comes as numbered tasks; which thread runs which task varies, so a task must write only
// what is its own, and the caller combines the results in task order.
#include <atomic>
#include <condition_variable>
#include <cstdint>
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
        int tasks;
        Call call;
        void* context;
    };
    void runErased(int tasks, Call call, void* context);
    void helper(int index);
    void take(const Job& job, int thread);

    std::vector<std::thread> helpers_;
    std::mutex mutex_;
    std::condition_variable wake_, done_;
    Job job_{0, 0, nullptr, nullptr};          // the round being run, under the mutex
    std::atomic<std::uint32_t> published_{0};  // its number, for helpers to spin on
    // The round in the high half, the next task in the low: a helper late for its round can
    // take nothing of the next one.
    std::atomic<std::uint64_t> ticket_{0};
    std::atomic<int> finished_{0};
    bool stop_ = false;
};

}  // namespace gold
