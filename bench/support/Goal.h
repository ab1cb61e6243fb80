#pragma once
// A benchmark's goal is checked where its figure is measured: the label ends in "(met)" or
// "(missed)", the counter goal_met is 1 or 0, and when the program ends it prints to stderr
// every goal of the run that was missed, so a run says what misses without a reader comparing
// numbers by hand.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

#include <time.h>

namespace gold::bench {

class GoalLog {
public:
    void record(const std::string& what, bool met) { verdicts_[what] = met; }
    ~GoalLog() {
        if (verdicts_.empty()) return;
        std::size_t missed = 0;
        for (const auto& [what, met] : verdicts_) missed += !met;
        std::fprintf(stderr, "Goals: %zu met, %zu missed\n", verdicts_.size() - missed, missed);
        for (const auto& [what, met] : verdicts_)
            if (!met) std::fprintf(stderr, "  missed: %s\n", what.c_str());
    }

private:
    std::map<std::string, bool> verdicts_;  // the last run of each benchmark is the one reported
};

inline GoalLog& goalLog() {
    static GoalLog log;
    return log;
}

// `label` says what ran (it names the case, so it is the goal's key), `goal` what is asked.
inline void checkGoal(benchmark::State& state, const std::string& label, const std::string& goal, bool met) {
    const std::string what = label + (label.empty() ? "" : "; ") + "goal: " + goal;
    state.counters["goal_met"] = met ? 1 : 0;
    state.SetLabel(what + (met ? " (met)" : " (missed)"));
    goalLog().record(what, met);
}

// Seconds of CPU time this thread has used: a figure that other programs on a shared machine
// disturb far less than the wall clock.
inline double threadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

}  // namespace gold::bench
