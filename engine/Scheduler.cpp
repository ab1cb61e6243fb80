#include "engine/Scheduler.h"

#include <algorithm>

#include "platform/Time.h"

namespace gold {

namespace {
// Frame-time sums drift; a wait of 1.2 s at 60 frames per second must end on frame 72.
constexpr double kTimeEpsilon = 1e-7;

bool isReady(const Sequence::promise_type& p, const GameTime& t) {
    using W = Sequence::promise_type::Wait;
    switch (p.wait) {
        case W::None: return true;
        case W::Seconds: return t.frameCount() > p.frame && t.time() + kTimeEpsilon >= p.until;
        case W::Frame: return t.frameCount() > p.frame;
        case W::Until: return p.ready && p.ready();
    }
    return true;
}
}  // namespace

Scheduler::~Scheduler() { stopAll(); }

void Scheduler::start(ObjectId host, Sequence::Handle h) {
    if (!h) return;
    if (!resolve(host)) {
        h.destroy();
        return;
    }
    h.promise().slot = entries_.size();
    entries_.push_back({h, host});
    if (hosts_.size() <= host.index) hosts_.resize(host.index + 1);
    HostList& list = hosts_[host.index];
    if (list.generation != host.generation) {
        list.generation = host.generation;
        list.sequences.clear();
    }
    h.promise().hostSlot = list.sequences.size();
    list.sequences.push_back(h);
    ++live_;
    resume(entries_.size() - 1);
}

void Scheduler::resume(std::size_t i) {
    Sequence::Handle h = entries_[i].handle;
    running_.push_back(h);
    h.resume();
    running_.pop_back();
    // Entries only move in compact(), which waits until nothing runs, so `i` still holds.
    if (h.done() || h.promise().stopped || !resolve(entries_[i].host)) end(i);
}

void Scheduler::end(std::size_t i) {
    Entry& e = entries_[i];
    Sequence::Handle h = e.handle;
    e.handle = {};
    forget(e.host, h);
    --live_;
    dirty_ = true;
    h.destroy();
}

void Scheduler::forget(ObjectId host, Sequence::Handle h) {
    if (host.index >= hosts_.size()) return;
    HostList& list = hosts_[host.index];
    if (list.generation != host.generation) return;
    const std::size_t at = h.promise().hostSlot;
    if (at >= list.sequences.size() || list.sequences[at] != h) return;
    list.sequences[at] = list.sequences.back();
    list.sequences[at].promise().hostSlot = at;
    list.sequences.pop_back();
}

void Scheduler::resumeDue() {
    const std::size_t n = entries_.size();  // sequences started during this pass wait their turn
    for (std::size_t i = 0; i < n && i < entries_.size(); ++i) {
        auto h = entries_[i].handle;
        if (!h) continue;
        if (!resolve(entries_[i].host)) {
            end(i);
            continue;
        }
        if (isReady(h.promise(), time_)) {
            h.promise().wait = Sequence::promise_type::Wait::None;
            resume(i);
        }
    }
    compact();
}

void Scheduler::stopHost(ObjectId host) {
    if (host.index >= hosts_.size() || hosts_[host.index].generation != host.generation) return;
    // Taken out first: ending a sequence destroys its frame, which may start or stop others.
    auto sequences = std::move(hosts_[host.index].sequences);
    hosts_[host.index].sequences.clear();
    // In start order, as they were started.
    std::sort(sequences.begin(), sequences.end(),
              [](Sequence::Handle a, Sequence::Handle b) { return a.promise().slot < b.promise().slot; });
    for (Sequence::Handle h : sequences) {
        if (isRunning(h)) {
            // Ends when it next suspends (checked in resume); until then it is still the host's.
            h.promise().stopped = true;
            if (hosts_[host.index].generation == host.generation) {
                h.promise().hostSlot = hosts_[host.index].sequences.size();
                hosts_[host.index].sequences.push_back(h);
            }
            continue;
        }
        entries_[h.promise().slot].handle = {};
        --live_;
        dirty_ = true;
        h.destroy();
    }
}

void Scheduler::stopAll() {
    for (std::size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].handle && !isRunning(entries_[i].handle)) end(i);
    compact();
}

void Scheduler::compact() {
    if (!dirty_ || !running_.empty()) return;
    std::erase_if(entries_, [](const Entry& e) { return !e.handle; });
    for (std::size_t i = 0; i < entries_.size(); ++i) entries_[i].handle.promise().slot = i;
    dirty_ = false;
}

}  // namespace gold
