/*
 * Hands a request's shared state, once, to the running engine's WebTransport, which carries it
 * from there.
 */
#include "platform/Web.h"

#include "engine/Engine.h"
#include "engine/services/WebTransport.h"

namespace gold {

WebRequest WebRequest::get(std::string url) {
    WebRequest r;
    r.state_->url = std::move(url);
    return r;
}

const WebRequest& WebRequest::send() const {
    if (state_->sent) return *this;
    state_->sent = true;
    Engine* e = Engine::running();
    WebTransport* client = e ? e->module<WebTransport>() : nullptr;
    if (!client) {
        // Without a transport the request finishes at once as a network error, so code waiting for
        // done is not left hanging.
        state_->networkError = true;
        state_->error = "no web client in this engine";
        state_->done = true;
        return *this;
    }
    client->start(state_);
    return *this;
}

}  // namespace gold
