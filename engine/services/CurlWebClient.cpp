#include "engine/services/CurlWebClient.h"

#include <curl/curl.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <mutex>

#include "engine/DataFolder.h"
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
    std::string localError;  // a local file that could not be read (no curl handle then)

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

std::string hex(const std::string& bytes) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) out += {digits[c >> 4], digits[c & 15]};
    return out;
}

std::string unhex(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i + 1 < text.size(); i += 2) out += static_cast<char>(std::stoi(text.substr(i, 2), nullptr, 16));
    return out;
}

void finish(const std::shared_ptr<WebRequest::State>& r, bool networkError, bool httpError, long status, std::string error,
            std::string body) {
    // The answer as it came, for a replay of this run.
    if (Engine* e = Engine::running(); e && e->journal().recording())
        e->journal().answer(JournalKind::WebAnswer, {{"url", r->url}, {"network", networkError}, {"http", httpError},
                                                     {"status", status}, {"error", error}, {"body", hex(body)}});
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

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A file:// URL is read here, not by curl: curl opens the file inside its transfer step, where
// a FIFO or a device blocks the frame for good and no timeout applies. Only a regular file of
// the game data folder is read, opened without waiting and read up to the answer limit.
// Returns the error, empty when `body` holds the file.
std::string readLocalFile(const std::string& url, std::size_t maxBody, std::string& body) {
    namespace fs = std::filesystem;
    std::string rest = url.substr(7);
    if (rest.rfind("localhost/", 0) == 0) rest = rest.substr(9);
    if (rest.empty() || rest[0] != '/') return url + ": not a local file";
    std::string path;
    for (std::size_t i = 0; i < rest.size(); ++i) {
        if (rest[i] == '%' && i + 2 < rest.size() && hexDigit(rest[i + 1]) >= 0 && hexDigit(rest[i + 2]) >= 0) {
            path += static_cast<char>(hexDigit(rest[i + 1]) * 16 + hexDigit(rest[i + 2]));
            i += 2;
        } else {
            path += rest[i];
        }
    }
    if (path.find('\0') != std::string::npos) return url + ": not a local file";
    std::error_code ec;
    fs::path file = fs::weakly_canonical(path, ec);
    fs::path root = fs::weakly_canonical(gameDataDir(), ec);
    auto [r, f] = std::mismatch(root.begin(), root.end(), file.begin(), file.end());
    if (ec || r != root.end()) return url + ": only files of the game data folder are read";
    int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return url + ": " + std::strerror(errno);
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return url + ": not a regular file";
    }
    if (static_cast<std::uint64_t>(st.st_size) > maxBody) {
        ::close(fd);
        return "the answer from " + url + " is longer than " + std::to_string(maxBody) + " bytes; the transfer was stopped";
    }
    body.assign(static_cast<std::size_t>(st.st_size), '\0');
    std::size_t got = 0;
    while (got < body.size()) {
        ssize_t n = ::read(fd, body.data() + got, body.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    body.resize(got);
    return {};
}

}  // namespace

CurlWebClient::CurlWebClient(WebClientConfig config) : config_(std::move(config)) {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    multi_ = curl_multi_init();
}

CurlWebClient::~CurlWebClient() {
    for (auto& t : transfers_)
        if (t->easy) curl_multi_remove_handle(static_cast<CURLM*>(multi_), t->easy);
    transfers_.clear();
    if (multi_) curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

bool CurlWebClient::answerFromRecording(const std::shared_ptr<WebRequest::State>& request) {
    auto a = Engine::require().journal().recordedAnswer(JournalKind::WebAnswer, request->url);
    if (!a) return false;
    finish(request, a->at("network").get<bool>(), a->at("http").get<bool>(), a->at("status").get<long>(),
           a->at("error").get<std::string>(), unhex(a->at("body").get<std::string>()));
    return true;
}

void CurlWebClient::start(const std::shared_ptr<WebRequest::State>& request) {
    // A replay asks nobody: the recording holds each answer and its frame.
    if (Engine* e = Engine::running(); e && e->journal().replaying()) {
        if (!answerFromRecording(request)) replayWaiting_.push_back(request);
        return;
    }
    auto t = std::make_unique<Transfer>();
    t->request = request;
    t->easy = curl_easy_init();
    t->maxBody = config_.maxBodyBytes;
    t->dueFrame = frame_ + static_cast<std::uint64_t>(config_.answerFrames);
    if (request->url.rfind("file://", 0) == 0) {
        curl_easy_cleanup(t->easy);
        t->easy = nullptr;
        t->localError = readLocalFile(request->url, config_.maxBodyBytes, t->body);
        t->finished = true;  // answered at its frame, like a request
        transfers_.push_back(std::move(t));
        return;
    }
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
    // The web only (local files are read above); a server can only redirect to the web.
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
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
    if (!e) {
        if (t.localError.empty()) finish(t.request, false, false, 0, {}, std::move(t.body));
        else finish(t.request, true, false, 0, t.localError, {});
        return;
    }
    curl_multi_remove_handle(static_cast<CURLM*>(multi_), e);
    if (t.tooLarge || t.result == CURLE_FILESIZE_EXCEEDED) {
        finish(t.request, true, false, 0,
               "the answer from " + t.request->url + " is longer than " + std::to_string(config_.maxBodyBytes) +
                   " bytes; the transfer was stopped",
               {});
    } else if (t.result != CURLE_OK) {
        // The kind of failure, not curl's own words: those carry the milliseconds it took, and a
        // run's log must repeat byte for byte.
        finish(t.request, true, false, 0, t.request->url + ": " + curl_easy_strerror(t.result), {});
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
    std::erase_if(replayWaiting_, [this](const auto& r) { return answerFromRecording(r); });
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
