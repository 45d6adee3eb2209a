// The asynchronous URL connection against a loopback server, advanced by main-thread frames.
#include "tern/network/HttpAsynConnection.h"

#include <gtest/gtest.h>

#include "network/LoopbackHttpServer.h"
#include "network/NetworkTestSupport.h"

using namespace tern;
using namespace tern::network;
using tern::test::frameUntil;
using tern::test::HttpExchange;
using tern::test::HttpReply;
using tern::test::LoopbackHttpServer;

namespace {

// Ordinary replies name the address they answer, so a body of "hello from /final" proves that the
// redirect was followed. The header name is sent in lower case on purpose for the lookup of
// "Content-Type" in the test.
HttpReply route(const HttpExchange& exchange) {
    HttpReply reply;
    if (exchange.target == "/missing") {
        reply.status = 404;
        reply.reason = "Not Found";
        reply.body = "no such page";
    } else if (exchange.target == "/moved") {
        reply.status = 301;
        reply.reason = "Moved Permanently";
        reply.headers = {{"Location", "/final"}};
        reply.body = "moved";
    } else {
        reply.headers = {{"content-type", "text/plain"}};
        reply.body = "hello from " + exchange.target;
    }
    return reply;
}

}  // namespace

// Tells two kinds of failure apart. A bad status sets the response error and keeps code and body,
// while a request that gets no response sets the connection error and leaves code 0 with empty
// status and body.
TEST(HttpAsynConnection, CollectsTheResponseOrTheFailure) {
    Director::getInstance();
    LoopbackHttpServer server(route);
    struct Case {
        const char* what;
        std::string url;
        std::string sslFile;
        int64_t code;
        std::string status;
        std::string body;
        bool responseError;
        bool connError;
    };
    const std::string closed = "http://127.0.0.1:" + std::to_string(LoopbackHttpServer::closedPort()) + "/";
    const Case cases[] = {
        {"success", server.url("/hello"), "", 200, "OK", "hello from /hello", false, false},
        {"not found keeps its page", server.url("/missing"), "", 404, "not found", "no such page", true, false},
        {"redirect followed", server.url("/moved"), "", 200, "OK", "hello from /final", false, false},
        {"unreachable", closed, "", 0, "", "", false, true},
        {"pinned certificate missing", server.url("/hello"), "no-such-certificate", 0, "", "", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* connection = new HttpAsynConnection();
        connection->setSrcURL(c.url);
        // The name of a missing certificate makes the request fail even though the server is
        // running and the address is plain http.
        connection->setSslFile(c.sslFile);
        HttpAsynConnection::URLRequest request;
        request.url = c.url;
        connection->startRequest(request);
        ASSERT_TRUE(frameUntil([&] { return connection->finish(); }));
        EXPECT_EQ(connection->responseCode(), c.code);
        // The text isn't the server's reason phrase as sent: the 404 reply says "Not Found", and
        // "not found" is expected.
        EXPECT_EQ(connection->statusString(), c.status);
        EXPECT_EQ(std::string(connection->responseData().begin(), connection->responseData().end()), c.body);
        EXPECT_EQ(connection->responseError() != nullptr, c.responseError);
        if (c.responseError) {
            EXPECT_EQ(connection->responseError()->domain, "TNBackendDomain");
            EXPECT_EQ(connection->responseError()->code, c.code);
            EXPECT_EQ(connection->responseError()->localizedDescription, "Bad HTTP Response Code");
        }
        EXPECT_EQ(connection->connError() != nullptr, c.connError);
        if (c.code == 200) {
            // After a redirect these are the headers of the final reply, since the 301 reply sets
            // no content type itself.
            EXPECT_EQ(connection->responseHeader().at("Content-Type"), "text/plain");
            EXPECT_GE(connection->getDataTime(), 1);
        }
        // Gives up the reference that came with new, once for each connection made in the loop.
        connection->release();
    }
}

// Reuses one connection object for a failing and then a good request, to show that no error of the
// first sticks to the second.
TEST(HttpAsynConnection, StartingAgainClearsTheLastOutcome) {
    Director::getInstance();
    LoopbackHttpServer server(route);
    auto* connection = new HttpAsynConnection();
    HttpAsynConnection::URLRequest request;
    request.url = server.url("/missing");
    connection->startRequest(request);
    ASSERT_TRUE(frameUntil([&] { return connection->finish(); }));
    ASSERT_NE(connection->responseError(), nullptr);

    request.url = server.url("/again");
    connection->startRequest(request);
    // No frame has run since the restart, so these checks see what startRequest itself resets: the
    // finished state, the error and the data, but not the response code.
    EXPECT_FALSE(connection->finish());
    EXPECT_EQ(connection->responseError(), nullptr);
    EXPECT_TRUE(connection->responseData().empty());
    EXPECT_EQ(connection->responseCode(), 404);  // until the next response arrives
    ASSERT_TRUE(frameUntil([&] { return connection->finish(); }));
    EXPECT_EQ(connection->responseCode(), 200);
    EXPECT_EQ(connection->responseError(), nullptr);
    connection->release();
}
