/*
 * Gives the socket tests shared settings, a microsecond clock, a round-trip log for echoed packets
 * and a strict number parser.
 */
#include "native/harness/SocketTestCommon.h"

#include <charconv>

#include "game/base/TimeUtil.h"
#include "native/platform/NativeLog.h"

std::string SocketTestSettings::udpServerAddress;
std::string SocketTestSettings::lanAddress;
std::chrono::milliseconds SocketTestSettings::tick{100};

int64_t socketTestMicros() {
    constexpr int64_t kMs2001 = 978307200000;  // 2001-01-01 in Unix milliseconds
    // The source counts milliseconds, so results are multiples of 1000: 5 ms past the epoch gives
    // 5000.
    return (TimeUtil::msNowLocal() - kMs2001) * 1000;
}

bool EchoTimes::echoed(int sequence) {
    // The sequence number is the index into _sent.
    if (sequence < 0 || size_t(sequence) >= _sent.size()) {
        nativeLog("echo of %d was never sent", sequence);
        return false;
    }
    int64_t now = socketTestMicros();
    int64_t sentAt = _sent[size_t(sequence)];
    nativeLog("diff(%i): %lli, curTime: %lli, sentTime: %lli", sequence, static_cast<long long>((now - sentAt) / 1000),
              static_cast<long long>(now), static_cast<long long>(sentAt));
    return true;
}

bool parseSequence(const std::string& text, int& sequence) {
    const char* end = text.data() + text.size();
    auto [stop, error] = std::from_chars(text.data(), end, sequence);
    // The whole text has to be a number: "12" passes, while "12x", "+5", an empty text or an
    // overflowing one fails.
    return error == std::errc() && stop == end && !text.empty();
}
