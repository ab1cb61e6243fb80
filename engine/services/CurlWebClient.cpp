#include "engine/services/CurlWebClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <mutex>

#include "engine/Engine.h"
#include "platform/Events.h"
#include "platform/Settings.h"

namespace gold {

WebClientConfig readWebClientConfig(const Settings& s) {
    WebClientConfig c;
    c.caFile = s.getString("web.ca_file", c.caFile);
    c.connectTimeout = static_cast<long>(s.getInt("web.connect_timeout", c.connectTimeout));
    c.timeout = static_cast<long>(s.getInt("web.timeout", c.timeout));
    return c;
}

struct CurlWebClient::Transfer {
    std::shared_ptr<WebRequest::State> request;
    CURL* easy = nullptr;
    std::string body;
    std::string statusLine;
    char errorBuffer[CURL_ERROR_SIZE] = {};

    ~Transfer() {
        if (easy) curl_easy_cleanup(easy);
    }
};

namespace {

size_t onBody(char* data, size_t size, size_t count, void* user) {
    static_cast<std::string*>(user)->append(data, size * count);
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

void finish(const std::shared_ptr<WebRequest::State>& r, bool networkError, long status, std::string error,
            std::string body) {
    // Completion reaches the request in the delivery step, like every other async result.
    postEvent([r, networkError, status, error = std::move(error), body = std::move(body)]() mutable {
        r->networkError = networkError;
        r->status = status;
        r->error = std::move(error);
        r->body = std::move(body);
        r->done = true;
    });
}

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
    CURLM* multi = static_cast<CURLM*>(multi_);
    if (!t->easy || !multi) {
        finish(request, true, 0, "web client could not start a request", {});
        return;
    }
    CURL* e = t->easy;
    curl_easy_setopt(e, CURLOPT_URL, request->url.c_str());
    curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    // A request still resolving its host name when the game quits must not hold the quit up
    // until the name server answers.
    curl_easy_setopt(e, CURLOPT_QUICK_EXIT, 1L);
    // Only the web: a URL from a settings file can't reach files or other protocols.
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, config_.maxRedirects);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!config_.caFile.empty()) curl_easy_setopt(e, CURLOPT_CAINFO, config_.caFile.c_str());
    if (config_.connectTimeout > 0) curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT, config_.connectTimeout);
    if (config_.timeout > 0) curl_easy_setopt(e, CURLOPT_TIMEOUT, config_.timeout);
    curl_easy_setopt(e, CURLOPT_USERAGENT, "GoldRoad/0.1");
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &t->body);
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, onHeader);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, &t->statusLine);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->errorBuffer);
    curl_easy_setopt(e, CURLOPT_PRIVATE, t.get());
    if (curl_multi_add_handle(multi, e) != CURLM_OK) {
        finish(request, true, 0, "web client could not start a request", {});
        return;
    }
    transfers_.push_back(std::move(t));
}

void CurlWebClient::poll() {
    CURLM* multi = static_cast<CURLM*>(multi_);
    if (!multi || transfers_.empty()) return;
    int running = 0;
    curl_multi_perform(multi, &running);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        CURL* e = msg->easy_handle;
        Transfer* t = nullptr;
        curl_easy_getinfo(e, CURLINFO_PRIVATE, reinterpret_cast<char**>(&t));
        CURLcode rc = msg->data.result;
        curl_multi_remove_handle(multi, e);
        if (!t) continue;
        if (rc != CURLE_OK) {
            std::string text = t->errorBuffer[0] ? std::string(t->errorBuffer) : curl_easy_strerror(rc);
            finish(t->request, true, 0, text, std::move(t->body));
        } else {
            long status = 0;
            curl_easy_getinfo(e, CURLINFO_RESPONSE_CODE, &status);
            std::string error;
            if (status >= 400) error = t->statusLine.empty() ? "HTTP/1.1 " + std::to_string(status) : t->statusLine;
            finish(t->request, false, status, error, std::move(t->body));
        }
        std::erase_if(transfers_, [t](const std::unique_ptr<Transfer>& p) { return p.get() == t; });
    }
}

}  // namespace gold
