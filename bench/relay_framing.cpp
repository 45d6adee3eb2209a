// The relay's framing at its limits: bytes off a socket in 8 KiB reads cut into lines and frames as a
// relay link does (1 MiB of 100-byte frames, and one 4 MiB line of 8-byte frames), and the relay
// harness taking the 4 MiB line from one member before it answers the next line.
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "native/net/RelayFraming.h"
#include "tools/support/LoopbackSocket.h"
#include "tools/support/RelayHarness.h"

namespace {

std::string framesOf(size_t frameBytes, size_t totalBytes) {
    const std::string frame = "u2;" + std::string(frameBytes - 4, 'x') + "!";
    std::string text;
    text.reserve(totalBytes);
    while (text.size() + frame.size() <= totalBytes) text += frame;
    return text;
}

void cutFrames(benchmark::State& state, const std::string& line) {
    const std::string bytes = line + "\r\n";
    size_t frames = 0;
    for (auto _ : state) {
        LineReader reader;
        RelayFrameBuffer buffer;
        std::vector<std::string> lines;
        std::string text;
        std::vector<std::string> fields;
        for (size_t at = 0; at < bytes.size(); at += 8192) {
            lines.clear();
            reader.feed(std::string_view(bytes).substr(at, 8192), lines);
            for (const std::string& complete : lines) {
                buffer.append(complete);
                while (buffer.next(text, fields) != RelayFrameBuffer::Result::None) ++frames;
            }
        }
        benchmark::DoNotOptimize(frames);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}

void BM_RelayFramesOf100BytesIn1MiB(benchmark::State& state) { cutFrames(state, framesOf(100, size_t(1) << 20)); }
BENCHMARK(BM_RelayFramesOf100BytesIn1MiB)->Unit(benchmark::kMillisecond);

void BM_RelayLineOf4MiBOf8ByteFrames(benchmark::State& state) {
    cutFrames(state, framesOf(8, LineReader::kMaxLineBytes));
}
BENCHMARK(BM_RelayLineOf4MiBOf8ByteFrames)->Unit(benchmark::kMillisecond);

// A blocking loopback connection to the harness.
struct Member {
    int fd = -1;
    std::string pending;
    explicit Member(int port) {
        fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(uint16_t(port));
        if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
            ::close(fd);
            fd = -1;
        }
    }
    ~Member() {
        if (fd >= 0) ::close(fd);
    }
    bool readLine(std::string& line) {
        for (;;) {
            size_t end = pending.find('\n');
            if (end != std::string::npos) {
                line = pending.substr(0, end);
                pending.erase(0, end + 1);
                return true;
            }
            char chunk[4096];
            ssize_t n = ::recv(fd, chunk, sizeof(chunk), 0);
            if (n <= 0) return false;
            pending.append(chunk, size_t(n));
        }
    }
};

// Frames to a member that does not exist: the relay cuts and drops each one.
// The member's budget is lifted: this measures the cutting, not the dropping.
void BM_RelayHarnessTakesA4MiBLineOf8ByteFrames(benchmark::State& state) {
    RelayHarness::Limits limits;
    limits.burstFrames = limits.burstBytes = 1e15;
    RelayHarness relay(0, nullptr, limits);
    Member host(relay.port()), member(relay.port());
    std::string line;
    if (host.fd < 0 || member.fd < 0 || !tern::tools::sendAll(host.fd, "createRoom;\r\n") || !host.readLine(line)) {
        state.SkipWithError("the relay harness is not reachable");
        return;
    }
    tern::tools::sendAll(member.fd, "joinRoom;" + line.substr(7, line.find('!') - 7) + "\r\n");
    std::string flood = framesOf(8, LineReader::kMaxLineBytes);
    for (char& c : flood) {
        if (c == '2') c = '0';  // "u0" is nobody
    }
    flood += "\r\n";
    for (auto _ : state) {
        tern::tools::sendAll(member.fd, flood);
        tern::tools::sendAll(member.fd, "getRooms;\r\n");
        do {
            if (!member.readLine(line)) {
                state.SkipWithError("the relay harness closed the connection");
                return;
            }
        } while (line.rfind("rooms", 0) != 0);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(flood.size()));
}
BENCHMARK(BM_RelayHarnessTakesA4MiBLineOf8ByteFrames)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
