#include "engine/services/CurlWebClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <cmath>
#include <mutex>

#include "engine/Engine.h"
#include "platform/Events.h"
#include "platform/Settings.h"

namespace gold {

WebClientConfig readWebClientConfig(const Settings& s, bool fixedFrames, double frameTime) {
    WebClientConfig c;
    c.caFile = s.getString("web.ca_file", c.caFile);
    c.connectTimeout = static_cast<long>(s.getInt("web.connect_timeout", c.connectTimeout));
    c.timeout = static_cast<long>(s.getInt("web.timeout", c.timeout));
    std::int64_t maxBody = s.getInt("web.max_body_bytes", static_cast<std::int64_t>(c.maxBodyBytes));
    c.maxBodyBytes = maxBody > 0 ? static_cast<std::size_t>(maxBody) : c.maxBodyBytes;
    if (fixedFrames && frameTime > 0) {
        double seconds = s.getDouble("web.headless_answer_seconds", 0.3);
        double frames = std::round(std::clamp(seconds, 0.0, 3600.0) / frameTime);
        c.answerFrames = std::max(1, static_cast<int>(frames));
    }
    return c;
}

struct CurlWebClient::Transfer {
    std::shared_ptr<WebRequest::State> request;
    CURL* easy = nullptr;
    std::uint64_t dueFrame = 0;
    std::size_t maxBody = 0;
    bool tooLarge = false;
    bool finished = false;
    CURLcode result = CURLE_OK;
    std::string body;
    std::string statusLine;
    char errorBuffer[CURL_ERROR_SIZE] = {};

    ~Transfer() {
        if (easy) curl_easy_cleanup(easy);
    }
};

namespace {

size_t onBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<CurlWebClient::Transfer*>(user);
    // An answer past the limit is not an identifier: stop reading instead of filling memory.
    if (t->body.size() + size * count > t->maxBody) {
        t->tooLarge = true;
        return 0;
    }
    t->body.append(data, size * count);
    return size * count;
}

// Keeps the last status line, so the error text reads like the server's answer.
size_t onHeader(char* data, size_t size, size_t count, void* user) {
    std::string line(data, size * count);
    if (line.rfind("HTTP/", 0) == 0) {
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
        *static_cast<std::string*>(user) = line;
    }
    return size * count;
}

void finish(const std::shared_ptr<WebRequest::State>& r, bool networkError, bool httpError, long status, std::string error,
            std::string body) {
    // Completion reaches the request in the delivery step, like every other async result.
    postEvent([r, networkError, httpError, status, error = std::move(error), body = std::move(body)]() mutable {
        r->networkError = networkError;
        r->httpError = httpError;
        r->status = status;
        r->error = std::move(error);
        r->body = std::move(body);
        r->done = true;
    });
}

bool isWebUrl(const std::string& url) { return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0; }

}  // namespace

CurlWebClient::CurlWebClient(WebClientConfig config) : config_(std::move(config)) {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    multi_ = curl_multi_init();
}

CurlWebClient::~CurlWebClient() {
    for (auto& t : transfers_) curl_multi_remove_handle(static_cast<CURLM*>(multi_), t->easy);
    transfers_.clear();
    if (multi_) curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

void CurlWebClient::start(const std::shared_ptr<WebRequest::State>& request) {
    auto t = std::make_unique<Transfer>();
    t->request = request;
    t->easy = curl_easy_init();
    t->maxBody = config_.maxBodyBytes;
    t->dueFrame = frame_ + static_cast<std::uint64_t>(config_.answerFrames);
    CURLM* multi = static_cast<CURLM*>(multi_);
    if (!t->easy || !multi) {
        finish(request, true, false, 0, "web client could not start a request", {});
        return;
    }
    CURL* e = t->easy;
    curl_easy_setopt(e, CURLOPT_URL, request->url.c_str());
    curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    // A request still resolving its host name when the game quits must not hold the quit up
    // until the name server answers.
    curl_easy_setopt(e, CURLOPT_QUICK_EXIT, 1L);
    // The web, and files for the identifiers shipped with the game; a server can only redirect
    // to the web.
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https,file");
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, config_.maxRedirects);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(config_.maxBodyBytes));
    if (!config_.caFile.empty()) curl_easy_setopt(e, CURLOPT_CAINFO, config_.caFile.c_str());
    if (config_.connectTimeout > 0) curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT, config_.connectTimeout);
    if (config_.timeout > 0) curl_easy_setopt(e, CURLOPT_TIMEOUT, config_.timeout);
    curl_easy_setopt(e, CURLOPT_USERAGENT, "GoldRoad/" GOLDROAD_VERSION);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, onHeader);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, &t->statusLine);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->errorBuffer);
    curl_easy_setopt(e, CURLOPT_PRIVATE, t.get());
    if (curl_multi_add_handle(multi, e) != CURLM_OK) {
        finish(request, true, false, 0, "web client could not start a request", {});
        return;
    }
    transfers_.push_back(std::move(t));
}

void CurlWebClient::collectFinished() {
    CURLM* multi = static_cast<CURLM*>(multi_);
    int running = 0;
    curl_multi_perform(multi, &running);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        Transfer* t = nullptr;
        curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&t));
        if (!t) continue;
        t->result = msg->data.result;
        t->finished = true;
    }
}

void CurlWebClient::deliver(Transfer& t) {
    CURL* e = t.easy;
    curl_multi_remove_handle(static_cast<CURLM*>(multi_), e);
    if (t.tooLarge || t.result == CURLE_FILESIZE_EXCEEDED) {
        finish(t.request, true, false, 0,
               "the answer from " + t.request->url + " is longer than " + std::to_string(config_.maxBodyBytes) +
                   " bytes; the transfer was stopped",
               {});
    } else if (t.result != CURLE_OK) {
        std::string text = t.errorBuffer[0] ? std::string(t.errorBuffer) : curl_easy_strerror(t.result);
        finish(t.request, true, false, 0, text, {});
    } else {
        long status = 0;
        curl_easy_getinfo(e, CURLINFO_RESPONSE_CODE, &status);
        // Only a 2xx answer carries a body worth taking; a redirect that led nowhere is no answer.
        bool httpError = isWebUrl(t.request->url) && (status < 200 || status > 299);
        std::string error;
        if (httpError) error = t.statusLine.empty() ? "HTTP/1.1 " + std::to_string(status) : t.statusLine;
        finish(t.request, false, httpError, status, error, std::move(t.body));
    }
}

void CurlWebClient::poll() {
    ++frame_;
    CURLM* multi = static_cast<CURLM*>(multi_);
    if (!multi || transfers_.empty()) return;
    collectFinished();
    if (config_.answerFrames > 0) {
        // Each answer lands at its frame, in the order the requests were made; the frame waits
        // for a transfer still on its way (curl's timeouts bound the wait).
        for (auto& t : transfers_) {
            if (t->dueFrame > frame_) break;
            while (!t->finished) {
                curl_multi_poll(multi, nullptr, 0, 100, nullptr);
                collectFinished();
            }
        }
    }
    std::vector<std::unique_ptr<Transfer>> still;
    for (auto& t : transfers_) {
        bool due = config_.answerFrames == 0 || t->dueFrame <= frame_;
        if (t->finished && due) deliver(*t);
        else still.push_back(std::move(t));
    }
    transfers_ = std::move(still);
}

}  // namespace gold
