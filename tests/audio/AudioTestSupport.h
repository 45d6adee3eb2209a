#pragma once
// Sound files and folders for the audio tests. Files are written with libsndfile, or byte by byte
// where a header must lie.
#include <cstdint>
#include <string>
#include <vector>

#include "support/TempFolder.h"

namespace tern::test {

// Writes a sine tone with libsndfile; format is a major format ORed with a subtype (and endianness).
// False when libsndfile cannot write that format.
bool writeTone(const std::string& path, int format, int channels, int sampleRate, double seconds,
               double amplitude = 0.5);
// A FLAC stream header whose STREAMINFO claims `frames` stereo 16-bit frames at 44100 Hz and that
// holds no audio at all.
void writeFlacHeaderClaiming(const std::string& path, uint64_t frames);
// Interleaved 16-bit samples of a tone, for loading buffers from memory.
std::vector<int16_t> toneSamples(int channels, int sampleRate, double seconds, double amplitude = 0.5);

// Runs the current test again in a new process of this executable with the extra environment, and
// answers its exit status (-1 when it could not be run). OpenAL reads its configuration once per
// process, so a test that needs another device runs its body there.
int runCurrentTestInChild(const std::vector<std::pair<std::string, std::string>>& environment);

}  // namespace tern::test
