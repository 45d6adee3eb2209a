/*
 * Makes sound files whose contents the tests know exactly, and runs a sound server that accepts
 * connections without replying. The files are either a sine tone encoded by libsndfile or a bare
 * FLAC header put together byte by byte. The server accepts on its own thread, which shares the
 * list of connections with the test's thread under a mutex; hanging up wakes that thread through a
 * pipe, joins it and then closes the sockets. Linking this in also picks OpenAL Soft's null driver
 * when none was named.
 */
#include "audio/AudioTestSupport.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sndfile.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>

namespace tern::test {

namespace {
// The null backend unless the run chose one: tests never need a sound card.
const bool s_driverChosen = [] {
    // The 0 leaves a value that is already set alone, so a child process started with
    // ALSOFT_DRIVERS=wave keeps its wave driver.
    setenv("ALSOFT_DRIVERS", "null", 0);
    return true;
}();
}  // namespace

std::vector<int16_t> toneSamples(int channels, int sampleRate, double seconds, double amplitude) {
    // The count is cut to whole frames: 0.05 s at 22050 Hz is 1102.5 and gives 1102.
    const size_t frames = static_cast<size_t>(seconds * sampleRate);
    std::vector<int16_t> samples(frames * channels);
    for (size_t i = 0; i < frames; ++i) {
        const double value = amplitude * std::sin(2.0 * M_PI * 440.0 * static_cast<double>(i) / sampleRate);
        for (int c = 0; c < channels; ++c) samples[i * channels + c] = static_cast<int16_t>(value * 32767.0);
    }
    return samples;
}

bool writeTone(const std::string& path, int format, int channels, int sampleRate, double seconds, double amplitude) {
    SF_INFO info{};
    info.channels = channels;
    info.samplerate = sampleRate;
    info.format = format;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file) return false;
    const std::vector<int16_t> samples = toneSamples(channels, sampleRate, seconds, amplitude);
    const sf_count_t frames = static_cast<sf_count_t>(samples.size() / channels);
    // sf_writef_short counts frames, not samples; a lower count than asked for is a partial write
    // and gives false.
    const bool written = sf_writef_short(file, samples.data(), frames) == frames;
    sf_close(file);
    return written;
}

void writeFlacHeaderClaiming(const std::string& path, uint64_t frames) {
    std::string info;
    auto put = [&info](uint64_t value, int bytes) {
        // Highest byte first, as FLAC stores its numbers: put(4096, 2) appends 0x10 and 0x00.
        for (int i = bytes - 1; i >= 0; --i) info.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    };
    put(4096, 2);  // block sizes
    put(4096, 2);
    put(0, 3);  // frame sizes unknown
    put(0, 3);
    // 20 bits of rate, 3 of channels - 1, 5 of bits - 1, 36 of frames.
    put((uint64_t(44100) << 44) | (uint64_t(1) << 41) | (uint64_t(15) << 36) | (frames & 0xFFFFFFFFFull), 8);
    info.append(16, '\0');  // no checksum
    std::ofstream out(path, std::ios::binary);
    out << "fLaC" << static_cast<char>(0x80);  // last metadata block, STREAMINFO
    // The block's length is 24 bits, highest byte first. The fields add up to 2 + 2 + 3 + 3 + 8 +
    // 16 = 34 bytes, so the upper two bytes are 0.
    out << static_cast<char>(0) << static_cast<char>(0) << static_cast<char>(info.size());
    out << info;
}

StandInSoundServer::StandInSoundServer(const std::string& socketPath) {
    sockaddr_un address{};
    // A failure here or below leaves _listener at -1, which is what listening() reports. The path
    // must leave room for its closing zero, hence >= and not >.
    if (socketPath.size() >= sizeof(address.sun_path) || pipe(_wake) != 0) return;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
    const int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener < 0) return;
    if (bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 || listen(listener, 8) != 0) {
        close(listener);
        return;
    }
    _listener = listener;
    _thread = std::thread([this] { run(); });
}

StandInSoundServer::~StandInSoundServer() {
    hangUp();
    if (_thread.joinable()) _thread.join();
    for (int fd : _wake) {
        if (fd >= 0) close(fd);
    }
}

void StandInSoundServer::run() {
    while (true) {
        pollfd fds[2] = {{_listener, POLLIN, 0}, {_wake[0], POLLIN, 0}};
        if (poll(fds, 2, -1) < 0 && errno != EINTR) return;
        // The wake pipe is looked at first, so a hang-up wins over a client that is still waiting
        // to be accepted.
        if (fds[1].revents) return;
        if (!(fds[0].revents & POLLIN)) continue;
        const int connection = accept4(_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0) continue;
        std::lock_guard<std::mutex> lock(_mutex);
        _connections.push_back(connection);
        _connected.notify_all();
    }
}

bool StandInSoundServer::waitForConnection() {
    std::unique_lock<std::mutex> lock(_mutex);
    return _connected.wait_for(lock, std::chrono::seconds(60), [this] { return !_connections.empty(); });
}

bool StandInSoundServer::connectionsStillOpen() {
    std::lock_guard<std::mutex> lock(_mutex);
    for (int connection : _connections) {
        // What the client sent is read and dropped; a read of nothing means it closed its end.
        char bytes[4096];
        while (true) {
            const ssize_t got = recv(connection, bytes, sizeof(bytes), MSG_DONTWAIT);
            if (got == 0) return false;
            if (got < 0) {
                if (errno == EAGAIN || errno == EWOULDBLOCK) break;
                if (errno == EINTR) continue;
                return false;
            }
        }
    }
    // With no connection taken there is nothing to be open, and the answer is false.
    return !_connections.empty();
}

void StandInSoundServer::hangUp() {
    if (_listener < 0) return;
    [[maybe_unused]] const ssize_t woken = write(_wake[1], "x", 1);
    // Joined before the mutex is taken, because run() locks it to add a connection; holding it
    // here could leave both threads waiting.
    if (_thread.joinable()) _thread.join();
    std::lock_guard<std::mutex> lock(_mutex);
    for (int connection : _connections) close(connection);
    _connections.clear();
    close(_listener);
    // Makes a second call, such as the destructor's after a test's own, return at once.
    _listener = -1;
}

}  // namespace tern::test
