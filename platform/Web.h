#pragma once
// Web requests: GET a URL as text without blocking the frame. A request completes in a later
// frame; a timed sequence waits for it with `co_await request.send()`.
#include <memory>
#include <string>

namespace gold {

class WebRequest {
public:
    static WebRequest get(std::string url);

    // Starts the request (once) and returns it, so it can be awaited.
    const WebRequest& send() const;

    const std::string& url() const { return state_->url; }
    bool isDone() const { return state_->done; }
    // No answer from the server (name not resolved, connection refused, TLS failure, ...).
    bool isNetworkError() const { return state_->networkError; }
    // The server answered, but not with a 2xx status (an error, or a redirect that led nowhere).
    bool isHttpError() const { return state_->done && !state_->networkError && state_->httpError; }
    long responseCode() const { return state_->status; }
    const std::string& error() const { return state_->error; }
    // The body exactly as it arrived.
    const std::string& text() const { return state_->body; }

    // Shared between the request and the client that runs it.
    struct State {
        std::string url;
        bool sent = false;
        bool done = false;
        bool networkError = false;
        bool httpError = false;
        long status = 0;
        std::string error;
        std::string body;
    };
    const std::shared_ptr<State>& state() const { return state_; }

private:
    WebRequest() : state_(std::make_shared<State>()) {}
    std::shared_ptr<State> state_;
};

}  // namespace gold
