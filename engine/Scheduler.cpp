#include "engine/Scheduler.h"

#include "engine/Engine.h"
#include "platform/Log.h"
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

void Sequence::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        logger().error(std::string("sequence ended by an exception: ") + e.what());
    } catch (...) {
        logger().error("sequence ended by an unknown exception");
    }
}

void WaitSeconds::await_suspend(Sequence::Handle h) const {
    auto& t = gameTime();
    h.promise().wait = Sequence::promise_type::Wait::Seconds;
    h.promise().until = t.time() + seconds;
    h.promise().frame = t.frameCount();
}

void WaitFrame::await_suspend(Sequence::Handle h) const {
    h.promise().wait = Sequence::promise_type::Wait::Frame;
    h.promise().frame = gameTime().frameCount();
}

Scheduler::~Scheduler() { stopAll(); }

void Scheduler::start(ObjectId host, Sequence::Handle h) {
    if (!h) return;
    if (!resolve(host)) {
        h.destroy();
        return;
    }
    entries_.push_back({h, host});
    resume(entries_.size() - 1);
}

void Scheduler::resume(std::size_t i) {
    Sequence::Handle h = entries_[i].handle;
    running_.push_back(h);
    h.resume();
    running_.pop_back();
    // Entries only move in compact(), which waits until nothing runs, so `i` still holds.
    Entry& e = entries_[i];
    if (h.done() || !resolve(e.host)) {
        h.destroy();
        e.handle = {};
        dirty_ = true;
    }
}

void Scheduler::resumeDue() {
    const std::size_t n = entries_.size();  // sequences started during this pass wait their turn
    for (std::size_t i = 0; i < n && i < entries_.size(); ++i) {
        auto h = entries_[i].handle;
        if (!h) continue;
        if (!resolve(entries_[i].host)) {
            h.destroy();
            entries_[i].handle = {};
            dirty_ = true;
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
    for (auto& e : entries_) {
        if (!e.handle || !(e.host == host)) continue;
        if (isRunning(e.handle)) continue;  // ends when it next suspends (checked in resume)
        e.handle.destroy();
        e.handle = {};
        dirty_ = true;
    }
}

void Scheduler::stopAll() {
    for (auto& e : entries_)
        if (e.handle && !isRunning(e.handle)) {
            e.handle.destroy();
            e.handle = {};
        }
    dirty_ = true;
    compact();
}

void Scheduler::compact() {
    if (!dirty_ || !running_.empty()) return;
    std::erase_if(entries_, [](const Entry& e) { return !e.handle; });
    dirty_ = false;
}

std::size_t Scheduler::count() const {
    std::size_t n = 0;
    for (auto& e : entries_)
        if (e.handle) ++n;
    return n;
}

void startSequence(ObjectRef host, Sequence sequence) {
    Engine* e = Engine::running();
    auto h = sequence.release();
    if (!e) {
        if (h) h.destroy();
        return;
    }
    e->scheduler().start(host.id(), h);
}

void stopSequences(ObjectRef host) {
    if (Engine* e = Engine::running()) e->scheduler().stopHost(host.id());
}

std::size_t runningSequenceCount() {
    Engine* e = Engine::running();
    return e ? e->scheduler().count() : 0;
}

}  // namespace gold
