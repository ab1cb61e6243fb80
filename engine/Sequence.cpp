#include "platform/Sequence.h"

#include <new>
#include <utility>

#include "engine/Engine.h"
#include "engine/Scheduler.h"
#include "platform/Log.h"
#include "platform/Time.h"

namespace gold {

namespace {
// Sizes rounded up to 64 bytes, up to 2 KB; larger frames go to the general allocator. Each
// thread keeps its own lists (sequences live on the thread of their engine).
constexpr std::size_t kFrameStep = 64, kFrameClasses = 32;
struct FreeFrame {
    FreeFrame* next;
};
struct FrameLists {
    FreeFrame* heads[kFrameClasses] = {};
    ~FrameLists() {
        for (FreeFrame*& head : heads)
            while (head) ::operator delete(std::exchange(head, head->next));
    }
};
thread_local FrameLists tFrames;
std::size_t frameClass(std::size_t size) { return (size + kFrameStep - 1) / kFrameStep; }
}  // namespace

void* Sequence::promise_type::operator new(std::size_t size) {
    const std::size_t c = frameClass(size);
    if (c >= kFrameClasses) return ::operator new(size);
    if (FreeFrame* f = tFrames.heads[c]) {
        tFrames.heads[c] = f->next;
        return f;
    }
    return ::operator new(c * kFrameStep);
}

void Sequence::promise_type::operator delete(void* frame, std::size_t size) noexcept {
    const std::size_t c = frameClass(size);
    if (c >= kFrameClasses) return ::operator delete(frame);
    auto* f = static_cast<FreeFrame*>(frame);
    f->next = tFrames.heads[c];
    tFrames.heads[c] = f;
}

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
