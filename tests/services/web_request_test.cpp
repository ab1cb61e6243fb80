#include <gtest/gtest.h>

#include "platform/Sequence.h"
#include "platform/Time.h"
#include "platform/Web.h"
#include "platform/World.h"
#include "tests/services/LoopbackServer.h"
#include "tests/services/ServicesEngine.h"

#ifdef CPPHTTPLIB_OPENSSL_SUPPORT
namespace gold::test {
namespace {

WebRequest fetch(ServicesEngine& e, const std::string& url) {
    WebRequest r = WebRequest::get(url);
    r.send();
    EXPECT_TRUE(e.stepUntil([&] { return r.isDone(); })) << url;
    return r;
}

TEST(WebRequest, BodiesArriveByteForByte) {
    ServicesEngine e;
    LoopbackServer server;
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
    EXPECT_NE(refused.error().find("Failed to connect to 127.0.0.1"), std::string::npos) << refused.error();

    // Only the web: a file URL from a settings file goes nowhere.
    WebRequest file = fetch(e, "file:///etc/hostname");
    EXPECT_TRUE(file.isNetworkError());
    EXPECT_EQ(file.text(), "");
}

TEST(WebRequest, HttpsVerifiesTheCertificate) {
    TempDir dir;
    auto cert = dir.path / "cert.pem", key = dir.path / "key.pem";
    if (!makeLoopbackCertificate(cert, key)) GTEST_SKIP() << "the openssl command could not make a certificate";
    LoopbackServer server(cert, key);
    server.set("/ads/rewarded.txt", {200, "gr-ads-1/2\n"});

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
    EXPECT_EQ(server.hits("/ads/rewarded.txt"), 1);
}

// A timed sequence waits for the request without holding up the frames.
Sequence fetchInto(std::string url, std::string* out, int* framesWaited) {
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
    ASSERT_TRUE(e.stepUntil([&] { return !got.empty(); }));
    EXPECT_EQ(got, "alpha");
    EXPECT_GE(waited, 1);
}

TEST(WebRequest, AnEngineGoingAwayDropsRequestsInFlight) {
    LoopbackServer server;
    server.set("/slow", {200, "x"});
    auto e = std::make_unique<ServicesEngine>();
    WebRequest r = WebRequest::get(server.url("/slow"));
    r.send();
    e.reset();
    EXPECT_FALSE(r.isDone());
}

}  // namespace
}  // namespace gold::test
#endif
