// Header lines as libcurl hands them over, one a call: the asynchronous connection's header block
// and the downloader's header callback, without a server.
#include "tern/network/HttpResponseHeadersInternal.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tern/network/DownloaderLinuxInternal.h"
#include "tern/network/HttpAsynConnection.h"

using namespace tern::network;

namespace {

// One row is a run of header lines and the state the connection should be in once all of them have
// been fed.
struct BlockCase {
    const char* name;
    std::vector<std::string> lines;
    // Counts how often addLine answered true, not how many status lines were in the input.
    int responses;      // handed to the connection
    int64_t status;     // of the last one
    bool error;         // the connection's response error after them
    // Canonical means a capital at the start of each dashed part and small letters after it:
    // "content-TYPE" becomes "Content-Type", "ETag" becomes "Etag" and "x-a" becomes "X-A".
    const char* field;  // a field of the last one, canonical
    const char* value;
};

}  // namespace

TEST(HttpResponseHeaders, HandsTheConnectionOnlyTheRequestsOwnResponses) {
    // The 100 and the 301 with a Location are passed over, so their rows count one response. A 302
    // without a Location is final and is handed on. The 401 and the 200 after it both count,
    // giving 2. Where a field comes twice, as with "x-a", the later value stays.
    const BlockCase cases[] = {
        {"interim answer first",
         {"HTTP/1.1 100 Continue\r\n", "\r\n", "HTTP/1.1 200 OK\r\n", "content-TYPE:   text/plain\r\n", "\r\n"},
         1,
         200,
         false,
         "Content-Type",
         "text/plain"},
        {"followed redirect",
         {"HTTP/1.1 301 Moved\r\n", "Location: /b\r\n", "\r\n", "HTTP/1.1 200 OK\r\n", "ETag: \"v\"\r\n", "\r\n"},
         1,
         200,
         false,
         "Etag",
         "\"v\""},
        {"redirect without a place",
         {"HTTP/1.1 302 Found\r\n", "X-Why: none\r\n", "\r\n"},
         1,
         302,
         true,
         "X-Why",
         "none"},
        {"refusal answered again",
         {"HTTP/1.1 401 Unauthorized\r\n", "WWW-Authenticate: Basic\r\n", "\r\n", "HTTP/1.1 200 OK\r\n", "a:b\r\n",
          "\r\n"},
         2,
         200,
         false,
         "A",
         "b"},
        {"bare line ends and a line without a colon",
         {"HTTP/2 404\n", "no colon\n", "x-a: 1\n", "x-a: 2\n", "\n"},
         1,
         404,
         true,
         "X-A",
         "2"},
    };
    for (const BlockCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto* connection = new HttpAsynConnection();
        HttpResponseHeaders headers;
        int responses = 0;
        for (const std::string& line : c.lines) {
            // A true answer means that the line completed a block to hand on, so status and fields
            // are read at once, before the next line can change them.
            if (headers.addLine(line.data(), line.size())) {
                connection->didReceiveResponse(headers.status(), headers.fields());
                ++responses;
            }
        }
        EXPECT_EQ(responses, c.responses);
        EXPECT_EQ(connection->responseCode(), c.status);
        // The 302 and 404 rows leave an error on the connection, the 200 rows none, even where a
        // 401 came first.
        EXPECT_EQ(connection->responseError() != nullptr, c.error);
        auto field = connection->responseHeader().find(c.field);
        ASSERT_NE(field, connection->responseHeader().end());
        EXPECT_EQ(field->second, c.value);
        connection->release();
    }
}

// Feeds the header callback directly, so no transfer runs and the task's address is never
// contacted.
TEST(DownloadTransfer, ExpectsTheLengthItWasToldOrNone) {
    struct Case {
        const char* name;
        bool resuming;
        std::vector<std::string> lines;
        long status;
        // -1 means that the total is unknown.
        int64_t expected;
    };
    // A resumed transfer adds what it already has: offset 5 plus length 5 gives 10. A negative
    // length, or one beyond the int64_t maximum of 9223372036854775807, counts as unknown, and the
    // 7 of the redirect must not carry over to the 200 behind it.
    const Case cases[] = {
        {"whole body", false, {"HTTP/1.1 200 OK\r\n", "Content-Length: 12\r\n", "\r\n"}, 200, 12},
        {"continued body", true, {"HTTP/1.1 206 Partial\r\n", "content-length: 5\r\n", "\r\n"}, 206, 10},
        {"no length", false, {"HTTP/1.1 200 OK\r\n", "\r\n"}, 200, -1},
        {"negative length", false, {"HTTP/1.1 200 OK\r\n", "Content-Length: -3\r\n", "\r\n"}, 200, -1},
        {"length past any file",
         true,
         {"HTTP/1.1 206 Partial\r\n", "Content-Length: 99999999999999999999\r\n", "\r\n"},
         206,
         -1},
        {"length of an earlier response",
         false,
         {"HTTP/1.1 302 Found\r\n", "Content-Length: 7\r\n", "\r\n", "HTTP/1.1 200 OK\r\n", "\r\n"},
         200,
         -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto task = std::make_shared<DownloadTask>();
        task->url = "http://example.invalid/";
        DownloadTransfer transfer;
        transfer.task = task;
        transfer.isFile = true;
        transfer.tempFile = std::tmpfile();
        ASSERT_NE(transfer.tempFile, nullptr);
        transfer.resuming = c.resuming;
        // Set in every row, so the "whole body" row also shows that the offset is ignored unless
        // resuming: it expects 12, not 17.
        transfer.resume.offset = 5;
        // The line is taken by value because the callback wants writable characters. libcurl
        // treats any return other than the full byte count as a failure, hence the comparison with
        // the size.
        for (std::string line : c.lines)
            ASSERT_EQ(downloadHeaderCallback(line.data(), 1, line.size(), &transfer), line.size());
        EXPECT_EQ(transfer.status, c.status);
        EXPECT_EQ(transfer.expectedTotal(), c.expected);
    }
}
