// The network loop without a thread: handlers run only when the caller pumps.
#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>
#include <vector>

#include "native/NativeTestSupport.h"
#include "native/net/NetLoop.h"

using native::test::NativeLogCapture;

TEST(NetLoop, PumpedRunsHandlersOnlyInsidePumpInTheirOrder) {
    NativeLogCapture log;
    NetLoop loop(NetLoop::Mode::pumped);
    std::vector<int> ran;
    const std::thread::id caller = std::this_thread::get_id();
    bool onCaller = true;
    loop.post([&] {
        ran.push_back(1);
        onCaller = onCaller && std::this_thread::get_id() == caller;
        loop.post([&] { ran.push_back(3); });  // posted while pumping: still run by this pump
    });
    loop.post([&] { throw std::runtime_error("broken handler"); });
    loop.post([&] { ran.push_back(2); });
    EXPECT_TRUE(ran.empty());
    loop.pump();
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(onCaller);
    EXPECT_TRUE(log.contains("broken handler"));  // logged, and the handlers after it still ran
    loop.post([&] { ran.push_back(4); });
    loop.sync();  // pumped: sync runs what is posted, on the caller's thread
    EXPECT_EQ(ran.back(), 4);
}
