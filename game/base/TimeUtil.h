#pragma once
// The game's one reader of time: the local wall clock, the server clock (local clock plus the
// offset a client learns from the host's map answer; 0 on the host) and the match time the match
// layer publishes. The wall clock goes through a replaceable function so that tests drive it.
// Main thread only: the offset and the match time are plain variables.
#include <cstdint>
#include <functional>

class TimeUtil {
public:
    // Milliseconds since the Unix epoch.
    using NowFunction = std::function<int64_t()>;

    TimeUtil() = default;
    virtual ~TimeUtil() = default;

    // The wall clock in ms since the Unix epoch, truncated.
    static int64_t msNowLocal();
    static int64_t secondsNowLocal();
    // msNowLocal() plus the offset.
    static int64_t msNowServer();
    static int64_t secondsNowServer();
    static void setServerTimeDiff(int64_t ms);
    static int64_t getServerTimeDiff();
    // Compared with secondsNowServer(); both false for the current second.
    static bool isPast(int64_t seconds);
    static bool isFuture(int64_t seconds);
    // The match time in seconds, as the match layer last stored it.
    static float getCurTime();
    static void setCurTime(float seconds);

    // Replaces the wall clock; an empty function restores it.
    static void setNowFunction(NowFunction function);
};
