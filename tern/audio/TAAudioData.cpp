#include "tern/audio/TAAudioData.h"

#include <AL/al.h>
#include <sndfile.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <strings.h>

#include "tern/audio/TASoundMemory.h"
#include "tern/base/Log.h"
#include "tern/base/WorkCounters.h"
#include "tern/platform/FileUtils.h"

namespace {

constexpr uint64_t kMaxSampleBytes = uint64_t(1) << 31;
constexpr int64_t kReadBlockBytes = 64 * 1024;

// Closes the file on every path out.
struct SoundFile {
    explicit SoundFile(const std::string& path) {
        tern::WorkCounters::add(tern::WorkCounters::SOUND_LOADS);
        handle = sf_open(path.c_str(), SFM_READ, &info);
    }
    explicit SoundFile(TASoundMemory* memory) {
        tern::WorkCounters::add(tern::WorkCounters::SOUND_LOADS);
        handle = TAOpenSoundMemory(memory, &info);
    }
    ~SoundFile() {
        if (handle) sf_close(handle);
    }
    SoundFile(const SoundFile&) = delete;
    SoundFile& operator=(const SoundFile&) = delete;
    SNDFILE* handle = nullptr;
    SF_INFO info{};
};

// Containers whose samples lie in the file as plain PCM, so that they can be handed on as stored.
bool storesPlainPcm(int majorFormat) {
    switch (majorFormat) {
    case SF_FORMAT_WAV:
    case SF_FORMAT_WAVEX:
    case SF_FORMAT_RF64:
    case SF_FORMAT_W64:
    case SF_FORMAT_AIFF:
    case SF_FORMAT_CAF:
    case SF_FORMAT_AU:
        return true;
    default:
        return false;
    }
}

// Reads blocks with `read` (bytes wanted -> bytes got, negative on error) into a malloc'ed buffer
// until the file ends or `expected` bytes are in. Null on a read error or a failed allocation.
template <class Read>
unsigned char* readAll(uint64_t expected, int64_t* outSize, Read read) {
    unsigned char* data = nullptr;
    uint64_t capacity = 0;
    uint64_t size = 0;
    while (size < expected) {
        const uint64_t want = std::min<uint64_t>(kReadBlockBytes, expected - size);
        if (size + want > capacity) {
            const uint64_t grown = std::min<uint64_t>(expected, std::max<uint64_t>(capacity * 2, size + want));
            auto* bigger = static_cast<unsigned char*>(std::realloc(data, grown));
            if (!bigger) {
                std::free(data);
                return nullptr;
            }
            data = bigger;
            capacity = grown;
        }
        const int64_t got = read(data + size, static_cast<int64_t>(want));
        if (got < 0) {
            std::free(data);
            return nullptr;
        }
        size += static_cast<uint64_t>(got);
        if (static_cast<uint64_t>(got) < want) break;
    }
    if (!data) data = static_cast<unsigned char*>(std::malloc(1));  // an empty sound is still a result
    *outSize = static_cast<int64_t>(size);
    return data;
}

// The bytes of samples to read: the header's frames times the frame's bytes, or, when libsndfile
// cannot tell the length (an Ogg stream with bytes after its last page), all up to the cap, which
// the file must end before. Nothing (and a log line) when the header claims the cap or more.
std::optional<uint64_t> bytesToRead(const SF_INFO& info, uint64_t bytesPerFrame, const std::string& path,
                                    bool& toTheEnd) {
    toTheEnd = info.frames == SF_COUNT_MAX;
    if (toTheEnd) return (kMaxSampleBytes - 1) / bytesPerFrame * bytesPerFrame;
    // Compared before multiplying: a 64-bit header could make the product wrap.
    const uint64_t frames = uint64_t(std::max<sf_count_t>(info.frames, 0));
    if (frames >= kMaxSampleBytes / bytesPerFrame) {
        tern::log("tern: audio: %s: header claims %llu frames of %llu bytes; refused", path.c_str(),
                  static_cast<unsigned long long>(frames), static_cast<unsigned long long>(bytesPerFrame));
        return std::nullopt;
    }
    return frames * bytesPerFrame;
}

// Null, with a log line, when a file read to its end did not end before the cap.
unsigned char* endedBeforeTheCap(unsigned char* data, int64_t size, uint64_t expected, bool toTheEnd,
                                 const std::string& path) {
    if (!data || !toTheEnd || uint64_t(size) < expected) return data;
    tern::log("tern: audio: %s: more than %llu bytes of samples; refused", path.c_str(),
              static_cast<unsigned long long>(expected));
    std::free(data);
    return nullptr;
}

// Files named ".wav" or without an extension are read as stored.
bool readsAsStored(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return true;
    return strcasecmp(path.c_str() + dot + 1, "wav") == 0;
}

void* loadAsStored(SoundFile& file, const std::string& filePath, int32_t* outDataSize, int32_t* outDataFormat,
                   int32_t* outSampleRate) {
    if (!file.handle) return nullptr;
    const SF_INFO& info = file.info;
    const int subtype = info.format & SF_FORMAT_SUBMASK;
    // OpenAL's 8-bit formats are unsigned, as WAVE stores them.
    const bool pcm16 = subtype == SF_FORMAT_PCM_16;
    const bool pcm8 = subtype == SF_FORMAT_PCM_U8;
    if (info.channels < 1 || info.channels > 2 || !storesPlainPcm(info.format & SF_FORMAT_TYPEMASK) ||
        !(pcm16 || pcm8) || sf_command(file.handle, SFC_RAW_DATA_NEEDS_ENDSWAP, nullptr, 0) == SF_TRUE) {
        tern::log("tern: audio: %s: not 8- or 16-bit little-endian PCM with one or two channels; refused",
                  filePath.c_str());
        return nullptr;
    }
    const uint64_t bytesPerFrame = uint64_t(info.channels) * (pcm16 ? 2 : 1);
    bool toTheEnd = false;
    const std::optional<uint64_t> expected = bytesToRead(info, bytesPerFrame, filePath, toTheEnd);
    if (!expected) return nullptr;
    int64_t size = 0;
    unsigned char* data = readAll(*expected, &size, [&](unsigned char* to, int64_t bytes) -> int64_t {
        const sf_count_t got = sf_read_raw(file.handle, to, bytes);
        return sf_error(file.handle) != SF_ERR_NO_ERROR ? -1 : got;
    });
    data = endedBeforeTheCap(data, size, *expected, toTheEnd, filePath);
    if (!data) return nullptr;
    *outDataSize = static_cast<int32_t>(size);
    if (pcm16)
        *outDataFormat = info.channels > 1 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
    else
        *outDataFormat = info.channels > 1 ? AL_FORMAT_STEREO8 : AL_FORMAT_MONO8;
    *outSampleRate = info.samplerate;
    return data;
}

void* loadDecoded(SoundFile& file, const std::string& filePath, int32_t* outDataSize, int32_t* outDataFormat,
                  int32_t* outSampleRate) {
    if (!file.handle) return nullptr;
    const SF_INFO& info = file.info;
    if (info.channels < 1 || info.channels > 2) {
        tern::log("tern: audio: %s: %d channels; only one or two are played", filePath.c_str(), info.channels);
        return nullptr;
    }
    const uint64_t bytesPerFrame = uint64_t(info.channels) * 2;
    bool toTheEnd = false;
    const std::optional<uint64_t> expected = bytesToRead(info, bytesPerFrame, filePath, toTheEnd);
    if (!expected) return nullptr;
    int64_t size = 0;
    unsigned char* data = readAll(*expected, &size, [&](unsigned char* to, int64_t bytes) -> int64_t {
        const sf_count_t frames =
            sf_readf_short(file.handle, reinterpret_cast<short*>(to), bytes / static_cast<int64_t>(bytesPerFrame));
        if (sf_error(file.handle) != SF_ERR_NO_ERROR) return -1;
        return frames * static_cast<int64_t>(bytesPerFrame);
    });
    data = endedBeforeTheCap(data, size, *expected, toTheEnd, filePath);
    if (!data) return nullptr;
    *outDataSize = static_cast<int32_t>(size);
    *outDataFormat = info.channels > 1 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
    *outSampleRate = info.samplerate;
    return data;
}

}  // namespace

void* TAGetOpenALAudioData(const std::string& filePath, int32_t* outDataSize, int32_t* outDataFormat,
                           int32_t* outSampleRate) {
    if (readsAsStored(filePath)) return TAloadWaveAudioData(filePath, outDataSize, outDataFormat, outSampleRate);
    return TAloadCafAudioData(filePath, outDataSize, outDataFormat, outSampleRate);
}

void* TAGetOpenALAudioDataFromMemory(const std::string& name, const unsigned char* bytes, size_t size,
                                     int32_t* outDataSize, int32_t* outDataFormat, int32_t* outSampleRate) {
    TASoundMemory memory(bytes, size);
    SoundFile file(&memory);
    if (readsAsStored(name)) return loadAsStored(file, name, outDataSize, outDataFormat, outSampleRate);
    return loadDecoded(file, name, outDataSize, outDataFormat, outSampleRate);
}

void* TAloadWaveAudioData(const std::string& filePath, int32_t* outDataSize, int32_t* outDataFormat,
                          int32_t* outSampleRate) {
    SoundFile file(filePath);
    return loadAsStored(file, filePath, outDataSize, outDataFormat, outSampleRate);
}

void* TAloadCafAudioData(const std::string& filePath, int32_t* outDataSize, int32_t* outDataFormat,
                         int32_t* outSampleRate) {
    SoundFile file(filePath);
    return loadDecoded(file, filePath, outDataSize, outDataFormat, outSampleRate);
}

std::string TAUtilities::fullPathFromRelativePath(const std::string& relativePath) {
    if (!relativePath.empty() && relativePath[0] == '/') return relativePath;
    if (relativePath.empty()) return relativePath;
    const std::string found = tern::FileUtils::getInstance()->fullPathForFilename(relativePath);
    return found.empty() ? relativePath : found;
}
