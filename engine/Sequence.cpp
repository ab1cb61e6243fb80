/*
 * Connects coroutine sequences to the engine's scheduler. An awaited wait writes its kind, end
 * time and frame into the promise, and the scheduler copies them out once the coroutine has
 * suspended. Starting, stopping and counting go to the running engine, and do without one.
 */
#include "platform/Sequence.h"

#include "engine/Engine.h"
#include "engine/Scheduler.h"
#include "engine/SizePool.h"
#include "platform/Log.h"
#include "platform/Time.h"

namespace gold {

void* Sequence::promise_type::operator new(std::size_t size) { return poolAllocate(size); }
void Sequence::promise_type::operator delete(void* frame, std::size_t size) noexcept { poolFree(frame, size); }

// Rethrows to learn the type, then logs and swallows it, so the exception does not travel into the
// scheduler's resume.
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
    // The scheduler asks for a later frame as well as the time, so even a wait of 0 seconds skips
    // the current frame.
    h.promise().frame = t.frameCount();
}

void WaitFrame::await_suspend(Sequence::Handle h) const {
    h.promise().wait = Sequence::promise_type::Wait::Frame;
    h.promise().frame = gameTime().frameCount();
}

void startSequence(ObjectRef host, Sequence sequence) {
    Engine* e = Engine::running();
    // After release the frame belongs to this function, so it is destroyed here or handed to the
    // scheduler.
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
