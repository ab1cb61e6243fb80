#pragma once
// Web requests through libcurl's multi interface: started at once, advanced without blocking in
// the frame's delivery step, completed on the main thread.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Module.h"
#include "engine/services/WebTransport.h"
#include "platform/Web.h"

namespace gold {

class Settings;

struct WebClientConfig {
    std::string caFile;          // empty: the system's trusted certificates
    long connectTimeout = 15;    // seconds
    long timeout = 60;           // seconds for the whole transfer
    long maxRedirects = 5;
    std::size_t maxBodyBytes = 8192;  // a longer answer is stopped and fails
    // Above 0: each request completes exactly this many frames after it started, the engine
    // waiting for the transfer then if need be, so a headless run repeats byte for byte.
    // 0: a request completes in the first frame after its transfer ends.
    int answerFrames = 0;
};
// `fixedFrames` asks for the repeatable kind, with the answer time of the settings.
WebClientConfig readWebClientConfig(const Settings& s, bool fixedFrames = false, double frameTime = 1.0 / 60.0);

class CurlWebClient : public EngineModule, public WebTransport {
public:
    explicit CurlWebClient(WebClientConfig config);
    ~CurlWebClient() override;

    void start(const std::shared_ptr<WebRequest::State>& request) override;
    void poll() override;
    struct Transfer;
    std::size_t inFlight() const { return transfers_.size(); }
    WebClientConfig& config() { return config_; }

private:
    void collectFinished();
    bool answerFromRecording(const std::shared_ptr<WebRequest::State>& request);
    std::vector<std::shared_ptr<WebRequest::State>> replayWaiting_;
    void deliver(Transfer& t);
    WebClientConfig config_;
    std::uint64_t frame_ = 0;
    void* multi_ = nullptr;
    std::vector<std::unique_ptr<Transfer>> transfers_;
};

}  // namespace gold
