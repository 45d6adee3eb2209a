// A connection's lag read from a live loopback TCP connection: the age of the oldest message written
// that the peer has not acknowledged, whatever the writer's clock says; nothing once the peer has it.
#include "native/net/SendLag.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

#include "native/NativeTestSupport.h"

using namespace native::test;
using std::chrono::milliseconds;

namespace {

// A connected pair on 127.0.0.1: a writer that never blocks and a reader whose window is small.
struct TcpPair {
    int writer = -1, reader = -1;
    TcpPair() {
        const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        const int small = 4096;
        ::setsockopt(listener, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);  // the accepted socket's too
        if (::bind(listener, reinterpret_cast<sockaddr*>(&address), size) != 0 || ::listen(listener, 1) != 0 ||
            ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
            ::close(listener);
            return;
        }
        writer = ::socket(AF_INET, SOCK_STREAM, 0);
        if (::connect(writer, reinterpret_cast<sockaddr*>(&address), size) == 0)
            reader = ::accept(listener, nullptr, nullptr);
        ::close(listener);
        ::fcntl(writer, F_SETFL, ::fcntl(writer, F_GETFL) | O_NONBLOCK);
        ::fcntl(reader, F_SETFL, ::fcntl(reader, F_GETFL) | O_NONBLOCK);
    }
    ~TcpPair() {
        ::close(writer);
        ::close(reader);
    }
    // Writes the whole message unless the socket takes no more.
    bool write(const std::string& bytes) const {
        return ::send(writer, bytes.data(), bytes.size(), MSG_NOSIGNAL) == ssize_t(bytes.size());
    }
    void readAll() const {
        char chunk[65536];
        while (::recv(reader, chunk, sizeof chunk, 0) > 0) {
        }
    }
};

}  // namespace

TEST(SendLag, TheOldestMessageThePeerHasNotAcknowledgedIsTheLagAndNoneOnceItHasAll) {
    TcpPair pair;
    ASSERT_GE(pair.reader, 0);
    SendLag lag;
    const SendLag::TimePoint start{};
    // Read at once: acknowledged, and no lag whatever the clock.
    ASSERT_TRUE(pair.write(std::string(1000, 'a')));
    lag.written(pair.writer, start);
    ASSERT_TRUE(
        waitUntil([&] { return lag.look(pair.writer, start + milliseconds(5000), std::nullopt).lag.count() == 0; },
                  [&] { pair.readAll(); }));
    const uint64_t ackedFirst = lag.look(pair.writer, start, std::nullopt).acked;
    EXPECT_GE(ackedFirst, 1000u);

    // The reader stops: its window fills, and what is written after waits unacknowledged.
    const std::string filler(1000, 'f');
    int fillers = 0;
    while (pair.write(filler) && fillers < 100000) {
        lag.written(pair.writer, start + milliseconds(1000));
        ++fillers;
    }
    // Its own buffer full, the writer holds more than the reader's window takes.
    ASSERT_GT(fillers, 0);
    const uint64_t acked = lag.look(pair.writer, start, std::nullopt).acked;
    const SendLag::Reading behind = lag.look(pair.writer, start + milliseconds(9000), std::nullopt);
    EXPECT_EQ(behind.lag, milliseconds(8000)) << "the oldest filler the reader has not acknowledged";
    // What still waits in the writer's own queue counts when it is older.
    EXPECT_EQ(lag.look(pair.writer, start + milliseconds(9000), start + milliseconds(500)).lag, milliseconds(8500));

    // The reader reads again: everything is acknowledged; only the writer's queue is left.
    ASSERT_TRUE(
        waitUntil([&] { return lag.look(pair.writer, start + milliseconds(9000), std::nullopt).lag.count() == 0; },
                  [&] { pair.readAll(); }));
    EXPECT_EQ(lag.look(pair.writer, start + milliseconds(9000), start + milliseconds(8000)).lag, milliseconds(1000));
    EXPECT_GT(lag.look(pair.writer, start, std::nullopt).acked, acked);
}

TEST(SendLag, ADescriptorThatIsNoTcpSocketCountsOnlyTheWritersQueue) {
    int pair[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    SendLag lag;
    const SendLag::TimePoint start{};
    ASSERT_EQ(::send(pair[0], "x", 1, 0), 1);
    lag.written(pair[0], start);
    EXPECT_EQ(lag.look(pair[0], start + milliseconds(4000), std::nullopt).lag.count(), 0);
    EXPECT_EQ(lag.look(pair[0], start + milliseconds(4000), start + milliseconds(1000)).lag, milliseconds(3000));
    ::close(pair[0]);
    ::close(pair[1]);
}

// The round trip that the longest wait before sending again is fitted to: what waits unacknowledged
// counts while the link still carries, so that a queue growing faster than the smoothed round trip
// follows does not make every wait end before its acknowledgement; a link dark for longer than that,
// either way, keeps the smoothed round trip and so the bound.
TEST(SendLag, TheWaitBeforeSendingAgainFollowsWhatWaitsWhileTheLinkCarries) {
    using std::chrono::microseconds;
    struct Case {
        const char* what;
        milliseconds roundTrip;
        std::optional<milliseconds> oldestUnacked;
        milliseconds sinceAcked;
        milliseconds fitted;
    };
    const Case cases[] = {
        {"nothing waits", milliseconds(400), std::nullopt, milliseconds(0), milliseconds(400)},
        {"a queue growing ahead of the round trip", milliseconds(500), milliseconds(3000), milliseconds(200),
         milliseconds(3000)},
        {"acknowledged a second ago, still carrying", milliseconds(500), milliseconds(3000), milliseconds(1000),
         milliseconds(3000)},
        {"the round trip is the longer", milliseconds(8000), milliseconds(2000), milliseconds(100), milliseconds(8000)},
        {"dark for more than a second", milliseconds(40), milliseconds(3000), milliseconds(1250), milliseconds(40)},
    };
    static_assert(SendLag::kCarriedLately == milliseconds(1000));
    for (const Case& c : cases) {
        std::optional<microseconds> oldest;
        if (c.oldestUnacked) oldest = *c.oldestUnacked;
        EXPECT_EQ(SendLag::tripToFit(c.roundTrip, oldest, c.sinceAcked), microseconds(c.fitted)) << c.what;
    }
}
