#pragma once
// A web server on 127.0.0.1 for tests, plain or TLS with a certificate made for the run.
#ifdef CPPHTTPLIB_OPENSSL_SUPPORT
#include <httplib.h>

#include <atomic>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

namespace gold::test {

struct Resource {
    // {status, body} and the rest by default, without a missing-initializer warning per use.
    Resource(int status_ = 200, std::string body_ = {}, std::string location_ = {}, int delayMs_ = 0)
        : status(status_), body(std::move(body_)), location(std::move(location_)), delayMs(delayMs_) {}
    int status;
    std::string body;
    std::string location;  // a Location header, when set
    int delayMs;           // the server thinks this long before it answers
};

class LoopbackServer {
public:
    // TLS when both files are given.
    LoopbackServer(const std::filesystem::path& cert = {}, const std::filesystem::path& key = {});
    ~LoopbackServer();

    void set(const std::string& path, Resource r);
    int hits(const std::string& path) const;
    int port() const { return port_; }
    std::string url(const std::string& path) const;

private:
    std::unique_ptr<httplib::Server> server_;
    bool tls_ = false;
    int port_ = 0;
    std::thread thread_;
    mutable std::mutex m_;
    std::map<std::string, Resource> resources_;
    std::map<std::string, int> hits_;
};

// Makes a self-signed certificate for IP 127.0.0.1 with the openssl command; false when it can't.
bool makeLoopbackCertificate(const std::filesystem::path& cert, const std::filesystem::path& key);

// A port on 127.0.0.1 where nothing listens.
int closedLoopbackPort();

}  // namespace gold::test
#endif
