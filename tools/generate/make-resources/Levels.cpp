// The table of levels: every row's files as the mix plays them, measured as heard (BS.1770).
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Output.h"
#include "Synth.h"
#include "game/sound/SoundRows.h"
#include "tern/audio/TAAudioData.h"
#include "tern/audio/TALoudness.h"

namespace resources {

namespace {

// Decodes a file to floats in -1 to 1. The result is empty both when the file cannot be read and
// when its rate is not kRate, and the caller cannot tell the two apart.
synth::Samples readFile(const std::string& path) {
    int32_t size = 0, format = 0, rate = 0;
    void* data = TAGetOpenALAudioData(path, &size, &format, &rate);
    synth::Samples out;
    if (data && rate == synth::kRate) {
        const auto* pcm = static_cast<const int16_t*>(data);
        // `size` counts bytes and a sample takes two, hence the half.
        for (int32_t i = 0; i < size / 2; ++i) out.push_back(float(pcm[i]) / 32768.0f);
    }
    std::free(data);
    return out;
}

}  // namespace

int printLevels(const std::string& root) {
    std::printf("%-40s %5s %8s %8s %8s %8s\n", "file (row)", "gain", "file", "mix", "mix>200", "peak");
    for (const SoundRow& row : kSoundRows) {
        const bool loop = row.kind != SoundKind::OneShot;
        // A gain in decibels simply adds to a loudness, so the file is measured once and shifted:
        // a gain of 0.5 moves it by about -6.0.
        const double mixDb = 20 * std::log10(double(mixGain(row)));
        for (int v = 0; v < row.count; ++v) {
            const synth::Samples s = readFile(root + "common/" + row.file(v));
            // The first unreadable file ends the table with exit code 1.
            if (s.empty()) {
                std::printf("%s: not readable\n", row.file(v).c_str());
                return 1;
            }
            const double file = synth::loudnessOf(s, loop);
            const double high = synth::loudnessOf(TALoudness::highPassed(s, synth::kRate, 200), loop);
            // Peak of the file itself, before the row's gain.
            double peak = 0;
            for (float x : s) peak = std::max(peak, double(std::fabs(x)));
            std::printf("%-40s %5.2f %8.1f %8.1f %8.1f %8.1f\n",
                        (row.file(v) + " (" + std::to_string(row.id) + ")").c_str(), double(row.gain), file,
                        file + mixDb, high + mixDb, 20 * std::log10(peak));
        }
    }
    std::printf("file and mix: an event's loudest 400 ms, a loop's or a track's integrated loudness, in LUFS\n");
    return 0;
}

}  // namespace resources
