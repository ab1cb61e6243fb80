#include "engine/Scheduler.h"

#include "engine/Engine.h"
#include "engine/ObjectStore.h"
#include "platform/Log.h"
#include "platform/Time.h"

namespace gold {

namespace {
// Frame-time sums drift; a wait of 1.2 s at 60 frames per second must end on frame 72.
constexpr double kTimeEpsilon = 1e-7;

}  // namespace

Scheduler::~Scheduler() { stopAll(); }

inline SceneObject* Scheduler::host(ObjectId id) const { return objects_.get(id); }

bool Scheduler::untilHolds(const Entry& e) const {
    const auto& ready = e.handle.promise().ready;
    return ready && *ready && (*ready)();
}

// Inline in the frame's pass: it runs for every waiting sequence, every frame.
inline bool Scheduler::isDue(const Entry& e, std::uint64_t frame, double now) const {
    using W = Sequence::promise_type::Wait;
    switch (e.wait) {
        case W::None: return true;
        case W::Seconds: return frame > e.frame && now + kTimeEpsilon >= e.until;
        case W::Frame: return frame > e.frame;
        case W::Until: return untilHolds(e);
    }
    return true;
}

void Scheduler::start(ObjectId host, Sequence::Handle h) {
    if (!h) return;
    SceneObject* o = this->host(host);
    if (!o) {
        h.destroy();
        return;
    }
    const std::uint64_t serial = nextSerial_++;
    entries_.push_back({h, host, {}, 0, 0});
    serials_.push_back(serial);
    addToHost(*o, serial, h);
    ++live_;
    resume(entries_.size() - 1);
}

void Scheduler::addToHost(SceneObject& host, std::uint64_t serial, Sequence::Handle h) {
    if (!host.manySequences_ && !host.sequence_) {
        host.sequence_ = h.address();
        host.sequenceSerial_ = serial;
        return;
    }
    const std::uint32_t index = host.id().index;
    if (hosts_.size() <= index) hosts_.resize(index + 1);
    HostList& list = hosts_[index];
    if (!host.manySequences_) {
        // Its second: both go to a list of the host's own.
        list.serials.clear();
        list.serials.push_back(host.sequenceSerial_);
        list.live = 1;
        host.sequence_ = nullptr;
        host.manySequences_ = true;
    } else if (list.serials.size() >= 2 * list.live + 16) {
        // A host that keeps starting short sequences would pile up the serials of ended ones.
        std::erase_if(list.serials, [this](std::uint64_t s) {
            const std::size_t i = find(s);
            return i == entries_.size() || !entries_[i].handle;
        });
    }
    list.serials.push_back(serial);
    ++list.live;
}

std::size_t Scheduler::find(std::uint64_t serial) const {
    auto it = std::lower_bound(serials_.begin(), serials_.end(), serial);
    return it != serials_.end() && *it == serial ? static_cast<std::size_t>(it - serials_.begin()) : entries_.size();
}

void Scheduler::resume(std::size_t i) {
    Sequence::Handle h = entries_[i].handle;
    running_.push_back(h);
    h.resume();
    running_.pop_back();
    bool stopped = false;
    if (!stopped_.empty()) stopped = std::erase(stopped_, h) > 0;
    // Entries only move in compact(), which waits until nothing runs, so `i` still holds.
    if (h.done() || stopped || !host(entries_[i].host)) {
        end(i);
        return;
    }
    const auto& p = h.promise();
    Entry& e = entries_[i];
    e.wait = p.wait;
    e.until = p.until;
    e.frame = p.frame;
}

void Scheduler::end(std::size_t i) {
    Entry& e = entries_[i];
    Sequence::Handle h = e.handle;  // not const: older libraries destroy through a mutable handle
    e.handle = {};
    if (SceneObject* host = this->host(e.host)) {
        if (host->sequence_ == h.address()) host->sequence_ = nullptr;
        else if (host->manySequences_ && e.host.index < hosts_.size()) {
            HostList& list = hosts_[e.host.index];
            if (list.live > 0 && --list.live == 0) {
                list.serials.clear();
                host->manySequences_ = false;
            }
        }
    }
    --live_;
    dirty_ = true;
    h.destroy();
}

void Scheduler::releaseLeft() {
    // Swapped: a frame's locals may start or stop sequences as they go.
    std::vector<Sequence::Handle>& left = leftScratch_;
    left.clear();
    left.swap(left_);
    constexpr std::size_t kAhead = 8;
    for (std::size_t i = 0; i < left.size(); ++i) {
        if (i + kAhead < left.size()) __builtin_prefetch(left[i + kAhead].address());
        left[i].destroy();
    }
    left.clear();
}

void Scheduler::resumeDue() {
    releaseLeft();
    // Both lists grow with the serial, so one walk clears the entries of stopped hosts.
    // Swapped, not moved: both keep their room, so destroying hosts allocates nothing.
    std::vector<std::uint64_t>& ended = endedScratch_;
    ended.clear();
    ended.swap(ended_);
    std::sort(ended.begin(), ended.end());
    std::size_t next = 0;
    const std::uint64_t frame = time_.frameCount();
    const double now = time_.time();
    const std::size_t n = entries_.size();  // sequences started during this pass wait their turn
    for (std::size_t i = 0; i < n && i < entries_.size(); ++i) {
        if (next < ended.size()) {
            while (next < ended.size() && ended[next] < serials_[i]) ++next;
            if (next < ended.size() && ended[next] == serials_[i]) {
                entries_[i].handle = {};
                dirty_ = true;
                ++next;
                continue;
            }
        }
        auto h = entries_[i].handle;
        if (!h || !isDue(entries_[i], frame, now)) continue;
        // A destroyed host has ended its sequences already; this is the last guard.
        if (!host(entries_[i].host)) {
            end(i);
            continue;
        }
        h.promise().wait = Sequence::promise_type::Wait::None;
        resume(i);
        // It stopped a host: those entries may lie anywhere, before or after this one.
        if (!ended_.empty()) forgetEnded();
    }
    compact();
}

void Scheduler::forgetEnded() {
    for (const std::uint64_t serial : ended_) {
        const std::size_t i = find(serial);
        if (i != entries_.size()) entries_[i].handle = {};
    }
    if (!ended_.empty()) dirty_ = true;
    ended_.clear();
}

void Scheduler::stopHost(ObjectId host) {
    if (SceneObject* o = this->host(host)) stopHost(*o);
}

void Scheduler::stopHost(SceneObject& host) {
    if (host.sequence_) {
        auto h = Sequence::Handle::from_address(host.sequence_);  // not const: the web build's handle destroys only from a mutable one
        if (isRunning(h)) {
            // Ends when it next suspends (checked in resume); until then it is still the host's.
            if (std::find(stopped_.begin(), stopped_.end(), h) == stopped_.end()) stopped_.push_back(h);
            return;
        }
        ended_.push_back(host.sequenceSerial_);
        left_.push_back(h);
        host.sequence_ = nullptr;
        --live_;
        return;
    }
    if (!host.manySequences_) return;
    // Taken out first: ending a sequence destroys its frame, which may start or stop others.
    std::vector<std::uint64_t> many;
    many.swap(hosts_[host.id().index].serials);
    hosts_[host.id().index].live = 0;
    host.manySequences_ = false;
    std::sort(many.begin(), many.end());  // start order: serials grow
    for (const std::uint64_t serial : many) {
        const std::size_t i = find(serial);
        if (i == entries_.size() || !entries_[i].handle) continue;
        const Sequence::Handle h = entries_[i].handle;
        if (isRunning(h)) {
            if (std::find(stopped_.begin(), stopped_.end(), h) == stopped_.end()) stopped_.push_back(h);
            addToHost(host, serial, h);
            continue;
        }
        end(i);
    }
    // The list's room goes back to the slot, for its next host of several.
    if (HostList& list = hosts_[host.id().index]; list.serials.empty()) {
        many.clear();
        list.serials.swap(many);
    }
}

void Scheduler::stopAll() {
    forgetEnded();
    for (std::size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].handle && !isRunning(entries_[i].handle)) end(i);
    releaseLeft();
    compact();
}

void Scheduler::compact() {
    if (!running_.empty()) return;
    forgetEnded();
    if (!dirty_) return;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].handle) {
            entries_[kept] = entries_[i];
            serials_[kept++] = serials_[i];
        }
    entries_.resize(kept);
    serials_.resize(kept);
    dirty_ = false;
}

}  // namespace gold

