#pragma once
// Web requests through libcurl's multi interface: started at once, advanced without blocking in
// the frame's delivery step, completed on the main thread.
#include <memory>
#include <string>
#include <vector>

#include "engine/Module.h"
#include "platform/Web.h"

namespace gold {

class Settings;

struct WebClientConfig {
    std::string caFile;          // empty: the system's trusted certificates
    long connectTimeout = 15;    // seconds
    long timeout = 60;           // seconds for the whole transfer
    long maxRedirects = 5;
};
WebClientConfig readWebClientConfig(const Settings& s);

class CurlWebClient : public EngineModule {
public:
    explicit CurlWebClient(WebClientConfig config);
    ~CurlWebClient() override;

    void start(const std::shared_ptr<WebRequest::State>& request);
    void poll() override;
    std::size_t inFlight() const { return transfers_.size(); }
    WebClientConfig& config() { return config_; }

private:
    struct Transfer;
    WebClientConfig config_;
    void* multi_ = nullptr;
    std::vector<std::unique_ptr<Transfer>> transfers_;
};

}  // namespace gold
