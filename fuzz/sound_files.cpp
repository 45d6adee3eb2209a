// Feeds arbitrary bytes to libsndfile as a sound file, the ways the engine reads one. By the input's
// length, one of: decoded whole for an effect's buffer as a ".wav" (samples as stored) or under
// another name (to 16 bits), each loaded into an OpenAL buffer as the sound engine does; or, one input
// in sixteen, streamed as music, which fills the stream's buffers on play, again after a seek to the
// middle, and stops. One reader an input, as each opens the file anew, and streams are rarest: under
// the sanitizers libFLAC's seeks through a broken stream cost several whole decodes.
//
// A FLAC file whose metadata claims more than the file holds (a block's length, up to 16 MB, or a
// count of comments, up to 100,000) is only read one time in sixteen, by a hash of all its bytes
// (which every mutation changes): libFLAC allocates for the claim before it finds the file short,
// and under ASan that was most of the run.
//
// Checked: a decoded sound is one of the four OpenAL formats at a positive rate, holds whole frames
// (every byte readable), stays below 2^31 bytes, and OpenAL takes it; a stream has one or two
// channels and a finite duration, and its position stays within it. OpenAL runs on its null device
// (ALSOFT_DRIVERS=null, as tools/fuzz.sh sets); without a device only the decoding is driven.
#include <AL/al.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "fuzz/FuzzFlags.h"
#include "tern/audio/TAAudioData.h"
#include "tern/audio/TASoundEngine.h"
#include "tern/audio/TAStreamedSoundInternal.h"
#include "tern/base/Log.h"

namespace {

void check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "fuzz_sound_files: %s\n", what);
        std::abort();
    }
}

TASoundEngine* engine = nullptr;

int bytesPerFrame(int32_t format) {
    switch (format) {
    case AL_FORMAT_MONO8:
        return 1;
    case AL_FORMAT_MONO16:
    case AL_FORMAT_STEREO8:
        return 2;
    case AL_FORMAT_STEREO16:
        return 4;
    default:
        return 0;
    }
}

void decodeWhole(const char* name, const uint8_t* data, size_t size) {
    int32_t bytes = 0, format = 0, rate = 0;
    void* samples = TAGetOpenALAudioDataFromMemory(name, data, size, &bytes, &format, &rate);
    if (!samples) return;
    const int frameBytes = bytesPerFrame(format);
    check(frameBytes > 0, "not an OpenAL format");
    check(rate > 0, "no sample rate");
    check(bytes >= 0 && bytes % frameBytes == 0, "a part of a frame");
    volatile unsigned sum = 0;
    for (int32_t i = 0; i < bytes; ++i) sum = sum + static_cast<unsigned char*>(samples)[i];
    if (engine->functioning())
        check(engine->loadBufferFromData(0, samples, format, bytes, rate), "OpenAL refuses what was decoded");
    std::free(samples);
}

void stream(const uint8_t* data, size_t size) {
    std::unique_ptr<TAStreamedSound> sound =
        TAStreamedSound::openData(std::vector<unsigned char>(data, data + size), engine->musicContext());
    if (!sound) return;
    check(sound->channels() == 1 || sound->channels() == 2, "more than two channels");
    const double duration = sound->duration();
    check(std::isfinite(duration) && duration >= 0, "duration not finite");
    sound->setLooping(size % 32 == 15);
    check(sound->play(), "a stopped sound does not play");
    sound->setCurrentTime(duration / 2);
    const double position = sound->currentTime();
    check(std::isfinite(position) && position >= 0 && position <= duration, "position outside the sound");
    sound->stop();
}

// Whether the bytes are a FLAC stream one of whose metadata blocks runs past their end, or whose
// Vorbis comment block counts more comments than it could hold.
bool flacClaimsPastEnd(const uint8_t* data, size_t size) {
    if (size < 4 || data[0] != 'f' || data[1] != 'L' || data[2] != 'a' || data[3] != 'C') return false;
    const auto le32 = [&](size_t at) {
        return uint64_t(data[at]) | uint64_t(data[at + 1]) << 8 | uint64_t(data[at + 2]) << 16 |
               uint64_t(data[at + 3]) << 24;
    };
    size_t at = 4;
    while (at + 4 <= size) {
        const size_t length = size_t(data[at + 1]) << 16 | size_t(data[at + 2]) << 8 | data[at + 3];
        if (length > size - at - 4) return true;
        if ((data[at] & 0x7f) == 4 && length >= 8) {
            const uint64_t vendor = le32(at + 4);
            if (vendor > length - 8) return true;
            if (le32(at + 8 + vendor) * 4 > length - 8 - vendor) return true;  // four bytes a comment at least
        }
        if (data[at] & 0x80) return false;  // the last block
        at += 4 + length;
    }
    return false;
}

uint32_t hashOf(const uint8_t* data, size_t size) {
    uint32_t hash = 2166136261u;
    for (size_t i = 0; i < size; ++i) hash = (hash ^ data[i]) * 16777619u;
    return hash;
}

}  // namespace

// libsndfile 1.2.0 leaks the Vorbis codec set-up (about 6 KB) of an Ogg stream whose headers it
// refuses, whoever calls it: not the engine's to mend.
extern "C" const char* __lsan_default_suppressions() { return "leak:vorbis_info_init\n"; }

// libsndfile clears a private block of some 40 KB at every open: with the default quarantine of
// 256 MB each lands on pages never touched, and the faults cost more than the input. 16 MB still
// holds the frees of many inputs for the use-after-free checks.
extern "C" const char* __asan_default_options() { return "quarantine_size_mb=16"; }

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    addDefaultFuzzFlags(argc, argv, {"-max_len=4096"});
    tern::setLogEnabled(false);
    engine = new TASoundEngine();
    engine->init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (flacClaimsPastEnd(data, size) && hashOf(data, size) % 16 != 0) return 0;
    if (size % 16 == 15) {
        if (engine->functioning()) stream(data, size);
    } else {
        decodeWhole(size % 2 == 0 ? "input.wav" : "input.ogg", data, size);
    }
    return 0;
}
