#pragma once
// Web requests through the browser's fetch: started at once, answered by the page between
// frames, completed in the frame's delivery step. With fixed answer frames (a repeatable run),
// each request completes exactly that many frames after it started; until its answer has come,
// `waiting()` tells the page's loop to hold the next frame, as the native client waits.
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "engine/Module.h"
#include "engine/services/WebTransport.h"

namespace gold {

class Settings;

struct FetchConfig {
    double timeoutSeconds = 60;
    std::size_t maxBodyBytes = 8192;
    int answerFrames = 0;  // 0: as soon as the answer is there
};
FetchConfig readFetchConfig(const Settings& s, bool fixedFrames, double frameTime);

class FetchWebClient : public EngineModule, public WebTransport {
public:
    explicit FetchWebClient(FetchConfig config);
    ~FetchWebClient() override;

    void start(const std::shared_ptr<WebRequest::State>& request) override;
    void poll() override;
    // A request is due this frame and its answer has not come yet.
    bool waiting() const;

    // From the page: the answer (or the failure) of request `id`.
    void answered(int id, bool failed, int status, std::string body, std::string error);

private:
    struct Transfer {
        std::shared_ptr<WebRequest::State> request;
        std::uint64_t dueFrame = 0;
        bool answered = false;
        bool failed = false;  // no answer at all (the network, a timeout, too long)
        int status = 0;
        std::string body, error;
    };
    void readLocal(Transfer& t);
    FetchConfig config_;
    std::uint64_t frame_ = 0;
    int nextId_ = 1;
    std::map<int, Transfer> transfers_;
};

}  // namespace gold
