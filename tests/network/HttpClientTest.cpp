// The HTTP client against a loopback server: transfers on the worker, answers on the main thread.
#include "tern/network/HttpClient.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "network/LoopbackHttpServer.h"
#include "network/NetworkTestSupport.h"
#include "support/LogCapture.h"

using namespace tern;
using namespace tern::network;
using tern::test::frameUntil;
using tern::test::HttpExchange;
using tern::test::HttpReply;
using tern::test::LoopbackHttpServer;

namespace {

// What a callback saw, copied out of the response.
struct Answer {
    std::string tag;
    bool succeed = false;
    int64_t code = 0;
    std::string body;
    std::string header;
    std::string error;
    bool onMainThread = false;
};

// Answers "<method> <target> <body>" for everything, with a few special targets.
HttpReply route(const HttpExchange& exchange) {
    HttpReply reply;
    if (exchange.target == "/missing") {
        reply.status = 404;
        reply.reason = "Not Found";
        reply.body = "no such page";
    } else if (exchange.target == "/redirect") {
        reply.status = 302;
        reply.reason = "Found";
        // The relative place has no branch of its own here, so a client that follows it gets the
        // echo answer for "/final".
        reply.headers = {{"Location", "/final"}};
    } else if (exchange.target == "/slow") {
        reply.body = "slow";
        // With 0 the status line and headers go out but no body byte does, so the transfer stays
        // unfinished until the test releases the key "slow" or the server stops.
        reply.holdAfter = 0;
        reply.holdKey = "slow";
    } else {
        // The separating spaces stay even where a part is empty. A GET of "/get?x=1" without a
        // body gives "GET /get?x=1  present", with two spaces before the header's value.
        reply.body = exchange.method + " " + exchange.target + " " + exchange.body + " " + exchange.header("X-Test");
    }
    return reply;
}

// Records the thread and order of its own destruction.
class TrackedRequest : public HttpRequest {
public:
    explicit TrackedRequest(std::vector<std::thread::id>* destroyedOn) : _destroyedOn(destroyedOn) {}
    // The destructor runs on whichever thread drops the last reference, so the recorded id shows
    // where the request was finally let go.
    ~TrackedRequest() override { _destroyedOn->push_back(std::this_thread::get_id()); }

private:
    std::vector<std::thread::id>* _destroyedOn;
};

// Each test gets its own server and answer list, but the client is a process-wide singleton, so
// every test must leave it destroyed for the next one to start from fresh settings and an empty
// queue.
class HttpClientTest : public testing::Test {
protected:
    // The frame helpers drive the Director's scheduler, so the Director is fetched here before any
    // request is sent.
    void SetUp() override { Director::getInstance(); }
    void TearDown() override {
        // A test that ends the client itself sets this flag. Without it the shutdown would be
        // asked for a second time here.
        if (destroyed) return;
        HttpClient::destroyInstance();
        // The end of the client may need further frames. Waiting for its log line keeps it from
        // outliving this fixture, whose members the callbacks reach through the captured pointer.
        EXPECT_TRUE(frameUntil([&] { return logs.contains("HttpClient destructor"); }));
    }

    // Sends a request that records its answer, and releases the caller's reference at once.
    void send(HttpRequest::Type type, const std::string& target, const std::string& body = "",
              HttpRequest* request = nullptr) {
        if (!request) request = new HttpRequest();
        request->setRequestType(type);
        request->setUrl(target.rfind("http", 0) == 0 ? target : server.url(target));
        request->setTag(target);
        // An empty body leaves the request data unset, which is what the "/empty-post" request
        // relies on.
        if (!body.empty()) request->setRequestData(body.data(), body.size());
        request->setHeaders({"X-Test: present"});
        request->setResponseCallback([this](HttpClient*, HttpResponse* response) {
            Answer answer;
            answer.tag = response->getHttpRequest()->getTag();
            answer.succeed = response->isSucceed();
            answer.code = response->getResponseCode();
            answer.body.assign(response->getResponseData()->begin(), response->getResponseData()->end());
            answer.header.assign(response->getResponseHeader()->begin(), response->getResponseHeader()->end());
            answer.error = response->getErrorBuffer();
            answer.onMainThread = std::this_thread::get_id() == mainThread;
            answers.push_back(answer);
        });
        HttpClient::getInstance()->send(request);
        // This gives up the reference that came from new. From here on the request lives only
        // through the references the client holds, so a TrackedRequest records the moment and the
        // thread of the client's last release.
        request->release();
    }
    // Callbacks run inside the scheduler updates that frameUntil makes, hence on this thread, and
    // the list needs no lock. It gives up after about ten seconds and answers false, so a lost
    // answer fails the test instead of hanging it.
    bool answered(size_t count) {
        return frameUntil([&] { return answers.size() >= count; });
    }

    test::LogCapture logs;
    LoopbackHttpServer server{route};
    std::vector<Answer> answers;
    // Taken while the fixture is constructed, which happens on the thread that also runs the test
    // body and its frames.
    std::thread::id mainThread = std::this_thread::get_id();
    bool destroyed = false;
};

}  // namespace

// All five requests are sent before the first frame runs, and answers are compared by index, so an
// answer delivered out of turn shows up as a wrong body.
TEST_F(HttpClientTest, EveryTypeIsAnsweredOnTheMainThreadInOrder) {
    send(HttpRequest::Type::GET, "/get?x=1");
    send(HttpRequest::Type::POST, "/post", "a=1&b=2");
    send(HttpRequest::Type::POST, "/empty-post");  // no body: sent as length 0
    send(HttpRequest::Type::PUT, "/put", "put-body");
    send(HttpRequest::Type::DELETE, "/delete");
    ASSERT_TRUE(answered(5));
    const std::vector<std::string> expected = {"GET /get?x=1  present", "POST /post a=1&b=2 present",
                                               "POST /empty-post  present", "PUT /put put-body present",
                                               "DELETE /delete  present"};
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i]);
        EXPECT_EQ(answers[i].body, expected[i]);
        EXPECT_TRUE(answers[i].succeed);
        EXPECT_EQ(answers[i].code, 200);
        EXPECT_TRUE(answers[i].onMainThread);
        EXPECT_NE(answers[i].header.find("HTTP/1.1 200 OK"), std::string::npos);
    }
    // Index 2 is the third request to arrive, "/empty-post". A missing header would read as an
    // empty string, so "0" proves that the length was really sent.
    EXPECT_EQ(server.exchanges()[2].header("Content-Length"), "0");
}

TEST_F(HttpClientTest, FailuresKeepWhatArrivedAndSayWhy) {
    struct Case {
        const char* what;
        HttpRequest::Type type;
        std::string target;
        // -1 stands for a transfer that never got a response.
        int64_t code;
        std::string body;
        std::string error;  // a part of the error text; empty for none
        // An empty string is found at position 0 of any text, so the rows with "" here make no
        // demand on the headers.
        const char* header;
    };
    // The HTTP failures (404, and 302 on POST) keep status, body and headers and have no error
    // text, while the two requests that get no response have only the error text. "onnect" leaves
    // out the first letter so that either case of it matches.
    const Case cases[] = {
        {"not found keeps its page", HttpRequest::Type::GET, "/missing", 404, "no such page", "", "404 Not Found"},
        {"unreachable host", HttpRequest::Type::GET,
         "http://127.0.0.1:" + std::to_string(LoopbackHttpServer::closedPort()) + "/", -1, "", "onnect", ""},
        {"unknown type runs no transfer", HttpRequest::Type::UNKNOWN, "/never", -1, "", "unsupported request type", ""},
        {"POST is not redirected", HttpRequest::Type::POST, "/redirect", 302, "", "", "302 Found"},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.what);
        send(c.type, c.target);
        // Each case waits for its own answer before the next is sent, so answers[i] belongs to
        // cases[i].
        ASSERT_TRUE(answered(i + 1));
        const Answer& answer = answers[i];
        EXPECT_FALSE(answer.succeed);
        EXPECT_EQ(answer.code, c.code);
        EXPECT_EQ(answer.body, c.body);
        if (c.error.empty())
            EXPECT_EQ(answer.error, "");
        else
            EXPECT_NE(answer.error.find(c.error), std::string::npos) << answer.error;
        EXPECT_NE(answer.header.find(c.header), std::string::npos);
    }
    // Looked at after the last case, when the request sent behind the unknown one has already been
    // through the server.
    for (const HttpExchange& exchange : server.exchanges()) EXPECT_NE(exchange.target, "/never");
}

// The code and body come from the last response only, while the header text holds the blocks of
// both responses in order, the 302 before the 200.
TEST_F(HttpClientTest, GetFollowsRedirectsAndKeepsEveryHeader) {
    send(HttpRequest::Type::GET, "/redirect");
    ASSERT_TRUE(answered(1));
    EXPECT_TRUE(answers[0].succeed);
    EXPECT_EQ(answers[0].code, 200);
    EXPECT_EQ(answers[0].body, "GET /final  present");
    const size_t first = answers[0].header.find("302 Found");
    ASSERT_NE(first, std::string::npos);
    EXPECT_GT(answers[0].header.find("200 OK"), first);
}

namespace {
// It derives from Ref so that a request can hold a reference to its target, which the test below
// checks through the count.
class Listener : public Ref {
public:
    void onResponse(HttpClient*, HttpResponse* response) { codes.push_back(response->getResponseCode()); }
    std::vector<int64_t> codes;
};
}  // namespace

// The three rows are function and target together, target alone, and neither. They should give one
// function call, one listener call and no call at all, hence the wait for a sum of 2.
TEST_F(HttpClientTest, FunctionCallbackWinsOverTargetAndSelector) {
    auto* listener = new Listener();
    struct Case {
        bool withFunction;
        bool withTarget;
    };
    int functionCalls = 0;
    for (Case c : {Case{true, true}, Case{false, true}, Case{false, false}}) {
        auto* request = new HttpRequest();
        request->setRequestType(HttpRequest::Type::GET);
        request->setUrl(server.url("/any"));
        if (c.withFunction) request->setResponseCallback([&](HttpClient*, HttpResponse*) { ++functionCalls; });
        // In the first row this is set after the function, and the function is still the one
        // called, so the later setter does not win.
        if (c.withTarget) request->setResponseCallback(listener, static_cast<SEL_HttpResponse>(&Listener::onResponse));
        HttpClient::getInstance()->send(request);
        request->release();
    }
    ASSERT_TRUE(frameUntil([&] { return functionCalls + listener->codes.size() >= 2; }));
    // The request without a callback leaves nothing to wait for. Twenty more frames, about 40
    // milliseconds, give a surplus call the chance to show itself before the counts are checked.
    test::runFrames(20);
    EXPECT_EQ(functionCalls, 1);
    // The braces make a list of one element with the value 200, so this checks the number of calls
    // as well as the status.
    EXPECT_EQ(listener->codes, std::vector<int64_t>{200});
    // The 1 left over is the reference from new, which the next line drops.
    EXPECT_EQ(listener->getReferenceCount(), 1u);  // the requests have let go of it
    listener->release();
}

TEST_F(HttpClientTest, SendImmediateAnswersOnTheMainThread) {
    auto* request = new HttpRequest();
    request->setRequestType(HttpRequest::Type::GET);
    request->setUrl(server.url("/now"));
    bool onMain = false;
    request->setResponseCallback([&](HttpClient*, HttpResponse* response) {
        // Thread and success are folded into one flag, so an answer on another thread or a failed
        // one leaves it false and the wait below runs out.
        onMain = std::this_thread::get_id() == mainThread && response->isSucceed();
    });
    HttpClient::getInstance()->sendImmediate(request);
    request->release();
    EXPECT_TRUE(frameUntil([&] { return onMain; }));
}

TEST_F(HttpClientTest, ShutdownCallsNobodyBackAndReleasesEverythingOnTheMainThread) {
    std::vector<std::thread::id> destroyedOn;
    send(HttpRequest::Type::GET, "/slow", "", new TrackedRequest(&destroyedOn));
    send(HttpRequest::Type::GET, "/queued-1", "", new TrackedRequest(&destroyedOn));
    send(HttpRequest::Type::GET, "/queued-2", "", new TrackedRequest(&destroyedOn));
    // Once the server has "/slow" its reply is held back, so the first transfer is under way and
    // the other two requests are still waiting behind it.
    ASSERT_TRUE(frameUntil([&] { return server.exchangeCount() == 1; }));
    HttpClient::destroyInstance();
    destroyed = true;
    // The held reply goes on only after destroyInstance has returned, so the first request cannot
    // have been answered before the shutdown began.
    server.release("slow");
    ASSERT_TRUE(frameUntil([&] { return logs.contains("HttpClient destructor"); }));
    EXPECT_TRUE(answers.empty());
    // All three must be gone by the time the client's destructor has logged: the one in transfer
    // and the two that were never started.
    ASSERT_EQ(destroyedOn.size(), 3u);
    for (std::thread::id id : destroyedOn) EXPECT_EQ(id, mainThread);
}

TEST_F(HttpClientTest, AnswerHandedOverBeforeShutdownKeepsTheClientAlive) {
    std::vector<std::thread::id> destroyedOn;
    send(HttpRequest::Type::GET, "/quick", "", new TrackedRequest(&destroyedOn));
    // This returns as soon as the server has recorded the request, and no frame runs after that
    // until the client has been told to end.
    ASSERT_TRUE(frameUntil([&] { return server.exchangeCount() == 1; }));
    // Give the worker time to hand the answer over without running a frame that would deliver it.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    HttpClient::destroyInstance();
    destroyed = true;
    ASSERT_TRUE(frameUntil([&] { return logs.contains("HttpClient destructor"); }));
    // The reply had reached the client before the shutdown, yet its callback must stay silent. The
    // frames run above only let go of what was handed over.
    EXPECT_TRUE(answers.empty());
    EXPECT_EQ(destroyedOn, std::vector<std::thread::id>{mainThread});
}

TEST_F(HttpClientTest, DestroyWithNothingSentEndsAtOnceAndTwiceOnlyLogs) {
    HttpClient::getInstance();
    HttpClient::destroyInstance();
    destroyed = true;
    // No frame runs before this check: with no request ever sent, the client has to be gone when
    // destroyInstance returns.
    EXPECT_TRUE(logs.contains("HttpClient destructor"));
    HttpClient::destroyInstance();
    EXPECT_TRUE(logs.contains("HttpClient singleton is nullptr"));
}

TEST_F(HttpClientTest, SettingsKeepTheirValues) {
    HttpClient* client = HttpClient::getInstance();
    // The values before any setter was called. They hold only on a new client, which is why each
    // test destroys its own.
    EXPECT_EQ(client->getTimeoutForConnect(), 30);
    EXPECT_EQ(client->getTimeoutForRead(), 60);
    client->setTimeoutForConnect(5);
    client->setTimeoutForRead(7);
    EXPECT_EQ(client->getTimeoutForConnect(), 5);
    EXPECT_EQ(client->getTimeoutForRead(), 7);
    EXPECT_EQ(client->getCookieFilename(), "");
    client->enableCookies(nullptr);
    const std::string cookies = client->getCookieFilename();
    // "cookieFile.txt" has 14 characters. Only the end is compared, because the directory in front
    // of it depends on the machine.
    EXPECT_EQ(cookies.substr(cookies.size() - 14), "cookieFile.txt");
    // A name that is given is kept as it stands and replaces the default chosen by the null call
    // above.
    client->enableCookies("/tmp/jar.txt");
    EXPECT_EQ(client->getCookieFilename(), "/tmp/jar.txt");
}
