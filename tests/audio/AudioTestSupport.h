#pragma once
// Sound files and folders for the audio tests. Files are written with libsndfile, or byte by byte
// where a header must lie.
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "support/ChildProcess.h"
#include "support/TempFolder.h"

namespace tern::test {

// OpenAL reads its configuration once per process, so a test that needs another device runs its body
// in a child (support/ChildProcess.h).

// Writes a sine tone with libsndfile; format is a major format ORed with a subtype (and endianness).
// False when libsndfile cannot write that format.
bool writeTone(const std::string& path, int format, int channels, int sampleRate, double seconds,
               double amplitude = 0.5);
// A FLAC stream header whose STREAMINFO claims `frames` stereo 16-bit frames at 44100 Hz and that
// holds no audio at all.
void writeFlacHeaderClaiming(const std::string& path, uint64_t frames);
// Interleaved 16-bit samples of a tone, for loading buffers from memory.
std::vector<int16_t> toneSamples(int channels, int sampleRate, double seconds, double amplitude = 0.5);

// A sound server that takes every connection on its Unix socket and never answers, as a stuck
// PulseAudio server does. Listens from construction; hangs up on every connection when it goes.
class StandInSoundServer {
public:
    explicit StandInSoundServer(const std::string& socketPath);
    ~StandInSoundServer();
    StandInSoundServer(const StandInSoundServer&) = delete;
    StandInSoundServer& operator=(const StandInSoundServer&) = delete;

    bool listening() const { return _listener >= 0; }
    // Waits until a client has connected (at most about 60 s); false when none did.
    bool waitForConnection();
    // Whether every connection taken is still open at the client's end: it has not given up.
    bool connectionsStillOpen();
    // Closes the socket and every connection: the clients see the server gone.
    void hangUp();

private:
    void run();

    int _listener = -1;
    int _wake[2] = {-1, -1};
    std::thread _thread;
    std::mutex _mutex;
    std::condition_variable _connected;
    std::vector<int> _connections;
};

}  // namespace tern::test
