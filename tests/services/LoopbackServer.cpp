#include "tests/services/LoopbackServer.h"

#ifdef CPPHTTPLIB_OPENSSL_SUPPORT
#include <fcntl.h>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

extern char** environ;

namespace gold::test {

LoopbackServer::LoopbackServer(const std::filesystem::path& cert, const std::filesystem::path& key) {
    // One path without the other gives plain HTTP; url() picks its scheme from this flag.
    tls_ = !cert.empty() && !key.empty();
    if (tls_) server_ = std::make_unique<httplib::SSLServer>(cert.c_str(), key.c_str());
    else server_ = std::make_unique<httplib::Server>();
    // One request per connection: a stop never waits on a client that keeps its connection.
    server_->set_keep_alive_max_count(1);
    server_->Get(R"(/.*)", [this](const httplib::Request& req, httplib::Response& res) {
        Resource r;
        {
            std::lock_guard lock(m_);
            // Counted before the lookup, so a path that ends in 404 has hits too.
            ++hits_[req.path];
            auto it = resources_.find(req.path);
            if (it == resources_.end()) {
                res.status = 404;
                res.set_content("not here", "text/plain");
                return;
            }
            // Copied out so that the lock ends before the delay: set() and hits() need not wait
            // while a slow answer sleeps.
            r = it->second;
        }
        if (r.delayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(r.delayMs));
        res.status = r.status;
        if (!r.location.empty()) res.set_header("Location", r.location);
        res.set_content(r.body, "text/plain");
    });
    // Bound before the thread starts, so the port in url() is known when the constructor returns.
    port_ = server_->bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!server_->is_running() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

LoopbackServer::~LoopbackServer() {
    // Stopping makes listen_after_bind return, which lets the join finish before the maps the
    // handler uses are destroyed.
    server_->stop();
    if (thread_.joinable()) thread_.join();
}

void LoopbackServer::set(const std::string& path, Resource r) {
    std::lock_guard lock(m_);
    resources_[path] = std::move(r);
}

int LoopbackServer::hits(const std::string& path) const {
    std::lock_guard lock(m_);
    auto it = hits_.find(path);
    return it == hits_.end() ? 0 : it->second;
}

std::string LoopbackServer::url(const std::string& path) const {
    return std::string(tls_ ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_) + path;
}

bool makeLoopbackCertificate(const std::filesystem::path& cert, const std::filesystem::path& key) {
    // argv borrows the characters of these strings, so they must outlive the spawn.
    std::string keyOut = key.string(), certOut = cert.string();
    const char* argv[] = {"openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                          "-nodes", "-keyout", keyOut.c_str(), "-out", certOut.c_str(), "-days", "2",
                          "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1", nullptr};
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    // Descriptors 1 and 2 go to /dev/null, which keeps openssl's messages out of the test output.
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid;
    int rc = posix_spawnp(&pid, "openssl", &quiet, nullptr, const_cast<char* const*>(argv), environ);
    posix_spawn_file_actions_destroy(&quiet);
    if (rc != 0) return false;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 && std::filesystem::exists(cert) && std::filesystem::exists(key);
}

int closedLoopbackPort() {
    // Bound and closed again: nothing listens there for the rest of the test.
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel pick a free port. getsockname then writes the choice into addr in
    // network byte order, hence the ntohs.
    addr.sin_port = 0;
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(fd);
    return ntohs(addr.sin_port);
}

}  // namespace gold::test
#endif
