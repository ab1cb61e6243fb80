#pragma once
// Timed sequences: coroutines that run on a host object across frames.
#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

#include "platform/SceneObject.h"

namespace gold {

class Sequence {
public:
    struct promise_type {
        enum class Wait { None, Seconds, Frame, Until };
        // Kept small, so what ending a sequence reads of its frame is one cache line; the
        // predicate of a wait-until, seldom used, sits behind a pointer.
        Wait wait = Wait::None;
        double until = 0;           // scaled clock time
        std::uint64_t frame = 0;    // frame counter after which it may resume
        std::unique_ptr<std::function<bool()>> ready;

        Sequence get_return_object() { return Sequence{std::coroutine_handle<promise_type>::from_promise(*this)}; }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
        // Frames come from free lists by size: hosts are destroyed by the thousand.
        static void* operator new(std::size_t size);
        static void operator delete(void* frame, std::size_t size) noexcept;
    };
    using Handle = std::coroutine_handle<promise_type>;

    Sequence() = default;
    explicit Sequence(Handle h) : h_(h) {}
    Sequence(Sequence&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Sequence& operator=(Sequence&& o) noexcept {
        if (this != &o) {
            reset();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    ~Sequence() { reset(); }
    Handle release() { return std::exchange(h_, {}); }

private:
    void reset() {
        if (h_) h_.destroy();
        h_ = {};
    }
    Handle h_;
};

// Starts a sequence on a host: it runs at once up to its first wait and ends, without its
// remaining steps, when the host is destroyed. A missing host runs nothing.
void startSequence(ObjectRef host, Sequence sequence);
// Ends every sequence running on the host.
void stopSequences(ObjectRef host);
std::size_t runningSequenceCount();

struct WaitSeconds {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const;
    void await_resume() const noexcept {}
};
struct WaitFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const;
    void await_resume() const noexcept {}
};
// Resumes in the first frame in which the predicate holds (checked once per frame).
struct WaitUntil {
    std::function<bool()> ready;
    bool await_ready() const { return ready(); }
    void await_suspend(Sequence::Handle h) const {
        h.promise().wait = Sequence::promise_type::Wait::Until;
        h.promise().ready = std::make_unique<std::function<bool()>>(ready);
    }
    void await_resume() const noexcept {}
};

// Seconds of game time: stands still while the time scale is 0.
inline WaitSeconds wait(double seconds) { return {seconds}; }
inline WaitFrame nextFrame() { return {}; }
inline WaitUntil waitUntil(std::function<bool()> ready) { return {std::move(ready)}; }

// An operation that completes later (background scene load, web request, review flow).
template <class Op>
concept Awaitable = requires(const Op& op) {
    { op.isDone() } -> std::convertible_to<bool>;
};
template <Awaitable Op>
WaitUntil operator co_await(const Op& op) {
    return WaitUntil{[op] { return op.isDone(); }};
}

// Completion flag shared between the engine and whoever waits for it.
class AsyncOperation {
public:
    AsyncOperation() : state_(std::make_shared<State>()) {}
    bool isDone() const { return state_->done; }
    float progress() const { return state_->done ? 1.0f : state_->progress; }
    void complete() const { state_->done = true; }
    void setProgress(float p) const { state_->progress = p; }

private:
    struct State {
        bool done = false;
        float progress = 0;
    };
    std::shared_ptr<State> state_;
};

}  // namespace gold
