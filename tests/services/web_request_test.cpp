/*
 * Sends web requests through a running engine and checks what comes back from a loopback server,
 * from files and from failures. Most tests set an answer on the server, fetch its address while
 * stepping the engine, then read the finished request. Others step by hand, because the frame at
 * which an answer lands is what they test.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <thread>

#include "engine/DataFolder.h"

#include "platform/Settings.h"
#include "platform/Sequence.h"
#include "platform/Time.h"
#include "platform/Web.h"
#include "platform/World.h"
#include "tests/services/LoopbackServer.h"
#include "tests/services/ServicesEngine.h"

#ifdef CPPHTTPLIB_OPENSSL_SUPPORT
namespace gold::test {
namespace {

namespace fs = std::filesystem;

// Steps the engine until the request is done, for up to 10 seconds of real time. A timeout marks
// the test failed and names the address, but the request is still returned and the test goes on.
WebRequest fetch(ServicesEngine& e, const std::string& url) {
    WebRequest r = WebRequest::get(url);
    r.send();
    EXPECT_TRUE(e.stepUntil([&] { return r.isDone(); })) << url;
    return r;
}

TEST(WebRequest, BodiesArriveByteForByte) {
    ServicesEngine e;
    LoopbackServer server;
    // Covers a line end, outer spaces with blank lines, a zero byte and an empty body. The length
    // 3 is needed for the zero byte: without it the string would stop after "a".
    const std::string bodies[] = {"gr-ads-1000~2000\n", "  spaced\r\n\r\n", std::string("a\0b", 3), ""};
    for (const auto& body : bodies) {
        server.set("/id.txt", {200, body});
        WebRequest r = fetch(e, server.url("/id.txt"));
        EXPECT_FALSE(r.isNetworkError());
        EXPECT_FALSE(r.isHttpError());
        EXPECT_EQ(r.responseCode(), 200);
        EXPECT_EQ(r.text(), body);
        EXPECT_EQ(r.error(), "");
    }
}

TEST(WebRequest, ErrorsTellWhatWentWrong) {
    ServicesEngine e;
    LoopbackServer server;
    server.set("/gone.txt", {410, "gone"});

    // This path was never set, so the server's own 404 answers.
    WebRequest missing = fetch(e, server.url("/missing.txt"));
    EXPECT_TRUE(missing.isHttpError());
    EXPECT_FALSE(missing.isNetworkError());
    EXPECT_EQ(missing.responseCode(), 404);
    EXPECT_EQ(missing.error(), "HTTP/1.1 404 Not Found");

    WebRequest gone = fetch(e, server.url("/gone.txt"));
    EXPECT_TRUE(gone.isHttpError());
    EXPECT_EQ(gone.error(), "HTTP/1.1 410 Gone");

    WebRequest refused = fetch(e, "http://127.0.0.1:" + std::to_string(closedLoopbackPort()) + "/id.txt");
    EXPECT_TRUE(refused.isNetworkError());
    EXPECT_FALSE(refused.isHttpError());
    // The kind of failure, without curl's timing words, so a run's log repeats.
    EXPECT_EQ(refused.error(), refused.url() + ": Couldn't connect to server");

    // Anything but a 2xx answer is no answer: a redirect that leads nowhere, or to a file.
    server.set("/moved", {302, "", "", 0});
    server.set("/to-file", {302, "", "file:///etc/hostname", 0});
    WebRequest moved = fetch(e, server.url("/moved"));
    EXPECT_TRUE(moved.isHttpError());
    EXPECT_EQ(moved.error(), "HTTP/1.1 302 Found");
    // Either kind of error will do here. What matters is that the content of the file named by the
    // redirect doesn't come back as the body.
    WebRequest toFile = fetch(e, server.url("/to-file"));
    EXPECT_TRUE(toFile.isNetworkError() || toFile.isHttpError());
    EXPECT_EQ(toFile.text(), "");

    WebRequest noFile = fetch(e, "file:///nonexistent/goldroad/id.txt");
    EXPECT_TRUE(noFile.isNetworkError());
}

TEST(WebRequest, OnlyRegularFilesOfTheGameDataFolderAreReadAndNoneBlocks) {
    ServicesEngine e;
    const std::string data = "file://" + gameDataDir().string();
    // The path starts inside the data folder and climbs out through the ".." steps, so a check of
    // the beginning of the text alone would let it pass.
    WebRequest up = fetch(e, data + "/ids/../../../../../../etc/hostname");
    EXPECT_TRUE(up.isNetworkError());
    EXPECT_EQ(up.text(), "");
    EXPECT_NE(up.error().find("only files of the game data folder are read"), std::string::npos) << up.error();
    WebRequest folder = fetch(e, data + "/ids");
    EXPECT_TRUE(folder.isNetworkError());
    EXPECT_NE(folder.error().find("not a regular file"), std::string::npos) << folder.error();

    // A FIFO with no writer would block an open for good; the frame must go on and the request fail.
    fs::path here = fs::weakly_canonical(fs::current_path());
    fs::path root = fs::weakly_canonical(gameDataDir());
    // The FIFO has to lie inside the data folder. Elsewhere the folder rule would refuse it first,
    // and the check for regular files would not be reached.
    if (here.string().rfind(root.string(), 0) != 0) GTEST_SKIP() << "the tests do not run inside the game data folder";
    // The process id keeps test processes that share this folder from choosing the same name.
    fs::path fifo = here / ("fifo-" + std::to_string(::getpid()));
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    WebRequest blocked = WebRequest::get("file://" + fifo.string());
    blocked.send();
    for (int i = 0; i < 18 && !blocked.isDone(); ++i) e->step();
    // Removed before the assertion, which would leave the test early and the FIFO behind.
    fs::remove(fifo);
    ASSERT_TRUE(blocked.isDone()) << "answered at its frame, like a request";
    EXPECT_TRUE(blocked.isNetworkError());
    EXPECT_NE(blocked.error().find("not a regular file"), std::string::npos) << blocked.error();
}

TEST(WebRequest, AnAnswerPastTheLimitIsStoppedAndFails) {
    ServicesEngine e("[web]\nmax_body_bytes = 4096\n");
    LoopbackServer server;
    server.set("/ok", {200, std::string(4096, 'a')});
    server.set("/big", {200, std::string(100 * 1024, 'a')});
    // Exactly 4096 bytes still pass, so the limit itself is allowed; the other answer has 102400.
    EXPECT_EQ(fetch(e, server.url("/ok")).text().size(), 4096u);
    WebRequest big = fetch(e, server.url("/big"));
    EXPECT_TRUE(big.isNetworkError());
    EXPECT_EQ(big.text(), "");
    EXPECT_NE(big.error().find("is longer than 4096 bytes; the transfer was stopped"), std::string::npos) << big.error();
}

TEST(WebRequest, TheGamesOwnIdentifierFilesAreReadThroughTheSameClient) {
    ServicesEngine e;
    for (const char* key : {"ids.app_url", "ids.interstitial_url", "ids.rewarded_url"}) {
        std::string url = settings().getString(key);
        EXPECT_EQ(url.rfind("file://", 0), 0u) << url;
        WebRequest r = fetch(e, url);
        EXPECT_FALSE(r.isNetworkError() || r.isHttpError()) << url << ": " << r.error();
        EXPECT_FALSE(r.text().empty()) << url;
    }
}

TEST(WebRequest, HeadlessAnswersLandAtAFixedFrameWhateverTheNetworkTakes) {
    LoopbackServer server;
    server.set("/fast", {200, "fast"});
    server.set("/slow", {200, "slow", "", 150});
    ServicesEngine e;  // 0.3 s at 60 frames a second: 18 frames
    for (const char* path : {"/fast", "/slow"}) {
        WebRequest r = WebRequest::get(server.url(path));
        r.send();
        // The sleeps add up to about 34 ms, well under the 150 ms of the slow answer. Both paths
        // must still be unfinished after 17 frames and done after the 18th, so that frame has to
        // wait for a slow network.
        for (int i = 0; i < 17; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            e->step();
        }
        EXPECT_FALSE(r.isDone()) << path << " came early";
        e->step();
        EXPECT_TRUE(r.isDone()) << path << " came late";
        // The bodies were chosen to equal their paths without the slash: "/fast" answers "fast".
        EXPECT_EQ(r.text(), std::string(path).substr(1));
    }
}

TEST(WebRequest, HttpsVerifiesTheCertificate) {
    TempDir dir;
    auto cert = dir.path / "cert.pem", key = dir.path / "key.pem";
    if (!makeLoopbackCertificate(cert, key)) GTEST_SKIP() << "the openssl command could not make a certificate";
    LoopbackServer server(cert, key);
    server.set("/ads/rewarded.txt", {200, "gr-ads-1/2\n"});

    // The certificate is self-signed, so naming it as the CA file is enough for this engine to
    // accept the server.
    ServicesEngine trusting("[web]\nca_file = \"" + cert.string() + "\"\n");
    WebRequest ok = fetch(trusting, server.url("/ads/rewarded.txt"));
    EXPECT_FALSE(ok.isNetworkError()) << ok.error();
    EXPECT_EQ(ok.text(), "gr-ads-1/2\n");

    // The same server is a stranger to the system's trusted certificates.
    ServicesEngine strict;
    WebRequest refused = fetch(strict, server.url("/ads/rewarded.txt"));
    EXPECT_TRUE(refused.isNetworkError());
    EXPECT_EQ(refused.text(), "");
    EXPECT_FALSE(refused.error().empty());
    // The one hit is from the trusting engine. The strict one gave up while connecting, before its
    // request reached the handler.
    EXPECT_EQ(server.hits("/ads/rewarded.txt"), 1);
}

// A timed sequence waits for the request without holding up the frames.
Sequence fetchInto(std::string url, std::string* out, int* framesWaited) {
    // The address is taken by value, since the sequence goes on after the caller's temporary
    // string is gone. The two pointers must stay valid until it ends.
    WebRequest r = WebRequest::get(std::move(url));
    auto before = gameTime().frameCount();
    co_await r.send();
    *framesWaited = static_cast<int>(gameTime().frameCount() - before);
    *out = r.text();
}

TEST(WebRequest, ASequenceAwaitsIt) {
    ServicesEngine e;
    LoopbackServer server;
    server.set("/a", {200, "alpha"});
    e->loadFromText(R"({"objects": [{"name": "Host"}]})", "Host.json", "Host");
    std::string got;
    int waited = -1;
    startSequence(world::find("Host"), fetchInto(server.url("/a"), &got, &waited));
    EXPECT_EQ(got, "");
    // The frame count is written before the text, so once the text is there the count is too.
    ASSERT_TRUE(e.stepUntil([&] { return !got.empty(); }));
    EXPECT_EQ(got, "alpha");
    EXPECT_GE(waited, 1);
}

TEST(WebRequest, AnEngineGoingAwayDropsRequestsInFlight) {
    LoopbackServer server;
    server.set("/slow", {200, "x"});
    // Held by pointer so that the engine can be destroyed while the request handle lives on. No
    // frame is stepped in between, so the request must stay unfinished and still be readable.
    auto e = std::make_unique<ServicesEngine>();
    WebRequest r = WebRequest::get(server.url("/slow"));
    r.send();
    e.reset();
    EXPECT_FALSE(r.isDone());
}

}  // namespace
}  // namespace gold::test
#endif
