/*
 * Runs web requests through the browser. start records a transfer and passes its URL to the
 * script, gold_web_fetch_done brings the answer back by id, and poll, which counts one frame per
 * call, posts finished transfers as events that fill in the request. URLs other than http or https
 * are read from the file system inside start. The script finds the client through g_client, which
 * holds the one constructed last.
 */
#include "engine/web/FetchWebClient.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "platform/Events.h"
#include "platform/Settings.h"

namespace gold {

namespace {
FetchWebClient* g_client = nullptr;

// Answers through gold_web_fetch_done. A repeatable run (fixed answer frames) cannot leave the
// frame to wait, so it asks synchronously; the answer still lands at its frame.
EM_JS(void, web_fetch_start, (int id, const char* url, double timeoutSeconds, double maxBody, int wait), {
    const target = UTF8ToString(url);
    const done = (failed, status, body, error) => {
        const put = (text) => {
            const n = lengthBytesUTF8(text) + 1;
            const p = _malloc(n);
            stringToUTF8(text, p, n);
            return p;
        };
        const b = put(body), e = put(error);
        _gold_web_fetch_done(id, failed ? 1 : 0, status, b, e);
        _free(b);
        _free(e);
    };
    const tooLong = "the answer from " + target + " is longer than " + maxBody + " bytes; the transfer was stopped";
    const statusLine = (status, text) => "HTTP/1.1 " + status + (text ? " " + text : "");
    if (wait) {
        // The blocking open and send finish before this function returns, so done calls back into
        // the client while its start is still running.
        const x = new XMLHttpRequest();
        try {
            x.open("GET", target, false);
            x.send();
        } catch (err) {
            done(true, 0, "", String(err && err.message || err));
            return;
        }
        if (x.status === 0) done(true, 0, "", "the request to " + target + " failed");
        else if (x.responseText.length > maxBody) done(true, 0, "", tooLong);
        else done(false, x.status, x.responseText, x.status >= 200 && x.status < 300 ? "" : statusLine(x.status, x.statusText));
        return;
    }
    const abort = new AbortController();
    const timer = setTimeout(() => abort.abort(), timeoutSeconds * 1000);
    fetch(target, {signal: abort.signal, redirect: "follow", cache: "no-store"})
        .then(async (r) => {
            const body = await r.text();
            clearTimeout(timer);
            if (body.length > maxBody) done(true, 0, "", tooLong);
            else done(false, r.status, body, r.ok ? "" : statusLine(r.status, r.statusText));
        })
        .catch((err) => {
            clearTimeout(timer);
            done(true, 0, "", abort.signal.aborted ? "the request to " + target + " timed out" : String(err && err.message || err));
        });
});

bool isWebUrl(const std::string& url) { return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0; }

}  // namespace

FetchConfig readFetchConfig(const Settings& s, bool fixedFrames, double frameTime) {
    FetchConfig c;
    c.timeoutSeconds = static_cast<double>(s.getInt("web.timeout", 60));
    const std::int64_t maxBody = s.getInt("web.max_body_bytes", static_cast<std::int64_t>(c.maxBodyBytes));
    // A zero or negative setting keeps the default; cast to size_t, -1 would become a huge limit.
    if (maxBody > 0) c.maxBodyBytes = static_cast<std::size_t>(maxBody);
    if (fixedFrames && frameTime > 0) {
        const double seconds = s.getDouble("web.headless_answer_seconds", 0.3);
        // The clamp bounds the quotient, rounding absorbs an inexact division, and the minimum of
        // 1 keeps the result apart from 0, which means no fixed frame. For example, 0.3 seconds at
        // 0.02 a frame gives 15.
        c.answerFrames = std::max(1, static_cast<int>(std::round(std::clamp(seconds, 0.0, 3600.0) / frameTime)));
    }
    return c;
}

FetchWebClient::FetchWebClient(FetchConfig config) : config_(config) { g_client = this; }

FetchWebClient::~FetchWebClient() {
    // A client built later may have taken the pointer over, and then it must stay.
    if (g_client == this) g_client = nullptr;
}

void FetchWebClient::start(const std::shared_ptr<WebRequest::State>& request) {
    const int id = nextId_++;
    // The entry must exist before the request goes out, because the synchronous path calls
    // answered before web_fetch_start returns.
    Transfer& t = transfers_[id];
    t.request = request;
    t.dueFrame = frame_ + static_cast<std::uint64_t>(config_.answerFrames);
    if (!isWebUrl(request->url)) {
        readLocal(t);
        return;
    }
    web_fetch_start(id, request->url.c_str(), config_.timeoutSeconds, static_cast<double>(config_.maxBodyBytes),
                    config_.answerFrames > 0 ? 1 : 0);
}

// The game's own files (file:// URLs) are in the page's file system.
void FetchWebClient::readLocal(Transfer& t) {
    const std::string& url = t.request->url;
    const std::string path = url.rfind("file://", 0) == 0 ? url.substr(7) : url;
    t.answered = true;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        t.failed = true;
        t.error = "cannot read " + path;
        return;
    }
    std::ostringstream body;
    body << in.rdbuf();
    t.body = body.str();
    if (t.body.size() > config_.maxBodyBytes) {
        t.failed = true;
        t.body.clear();
        t.error = "the answer from " + url + " is longer than " + std::to_string(config_.maxBodyBytes) +
                  " bytes; the transfer was stopped";
    }
}

void FetchWebClient::answered(int id, bool failed, int status, std::string body, std::string error) {
    auto it = transfers_.find(id);
    if (it == transfers_.end()) return;
    it->second.answered = true;
    it->second.failed = failed;
    it->second.status = status;
    it->second.body = std::move(body);
    it->second.error = std::move(error);
}

bool FetchWebClient::waiting() const {
    // The next poll raises frame_ before it compares, hence the + 1: a request started at frame 10
    // with 15 answer frames is due at 25 and holds the loop once frame_ is 24.
    return std::any_of(transfers_.begin(), transfers_.end(),
                       [&](const auto& t) { return !t.second.answered && config_.answerFrames > 0 && t.second.dueFrame <= frame_ + 1; });
}

void FetchWebClient::poll() {
    ++frame_;
    // The map is ordered by id, so transfers delivered in the same poll are posted in the order
    // they started.
    for (auto it = transfers_.begin(); it != transfers_.end();) {
        Transfer& t = it->second;
        if (!t.answered || (config_.answerFrames > 0 && frame_ < t.dueFrame)) {
            ++it;
            continue;
        }
        // Completion reaches the request in the delivery step, like every other async result.
        const bool httpError = !t.failed && isWebUrl(t.request->url) && (t.status < 200 || t.status > 299);
        // The event owns all it needs, a shared reference to the request and the moved strings,
        // because the transfer is erased right after.
        postEvent([r = t.request, failed = t.failed, httpError, status = t.status, error = std::move(t.error),
                   body = std::move(t.body)]() mutable {
            r->status = status;
            r->networkError = failed;
            r->httpError = httpError;
            r->error = std::move(error);
            r->body = std::move(body);
            r->done = true;
        });
        it = transfers_.erase(it);
    }
}

}  // namespace gold

extern "C" EMSCRIPTEN_KEEPALIVE void gold_web_fetch_done(int id, int failed, int status, const char* body, const char* error) {
    // The texts are copied into std::string arguments here, as the script frees both buffers once
    // this returns.
    if (gold::g_client) gold::g_client->answered(id, failed != 0, status, body, error);
}
