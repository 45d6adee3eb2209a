// The loudness measure against libebur128's, on tones, noise and sounds of the game's kind.
#include "tern/audio/TALoudness.h"

#include <ebur128.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// Runs the same generated mono samples through TALoudness::measure and libebur128, and requires
// the integrated, momentary and short-term figures to agree within 0.05. The generators depend
// only on their arguments, so each run compares the same sounds. The reference takes two passes,
// one padded for the two maxima and one unpadded for the integrated figure. A last check holds the
// measure to a known absolute value without the library.
constexpr double kPi = 3.14159265358979323846;

struct Reference {
    double integrated, momentaryMax, shortTermMax;
};

// libebur128's figures, its momentary and short-term read every 10 ms (after the sound, silence
// as long as each window, as the measure pads).
Reference reference(const std::vector<float>& samples, int rate) {
    ebur128_state* state = ebur128_init(1, unsigned(rate), EBUR128_MODE_I | EBUR128_MODE_M | EBUR128_MODE_S);
    Reference out{-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
    std::vector<float> padded = samples;
    padded.resize(samples.size() + size_t(3.1 * rate), 0.0f);
    const size_t hop = size_t(rate / 100);
    for (size_t at = 0; at < padded.size(); at += hop) {
        const size_t n = std::min(hop, padded.size() - at);
        ebur128_add_frames_float(state, padded.data() + at, n);
        double m = -HUGE_VAL, s = -HUGE_VAL;
        // Momentary reads end 0.41 s after the sound, once the 400 ms window has slid past it;
        // short-term reads run on through the padding for their 3 s window.
        if (at + n <= samples.size() + size_t(0.41 * rate) && ebur128_loudness_momentary(state, &m) == EBUR128_SUCCESS)
            out.momentaryMax = std::max(out.momentaryMax, m);
        if (ebur128_loudness_shortterm(state, &s) == EBUR128_SUCCESS) out.shortTermMax = std::max(out.shortTermMax, s);
    }
    ebur128_destroy(&state);
    // A fresh state sees the sound without padding: blocks reaching into the added silence could
    // pass the gates and lower the integrated figure.
    ebur128_state* whole = ebur128_init(1, unsigned(rate), EBUR128_MODE_I);
    ebur128_add_frames_float(whole, samples.data(), samples.size());
    ebur128_loudness_global(whole, &out.integrated);
    ebur128_destroy(&whole);
    return out;
}

std::vector<float> tone(int rate, double hz, double amplitude, double seconds) {
    std::vector<float> out(size_t(seconds * rate));
    for (size_t i = 0; i < out.size(); ++i) out[i] = float(amplitude * std::sin(2 * kPi * hz * double(i) / rate));
    return out;
}

std::vector<float> noise(int rate, double amplitude, double seconds, uint32_t seed) {
    std::vector<float> out(size_t(seconds * rate));
    for (float& v : out) {
        // Xorshift, which needs a nonzero seed: 0 would stay 0. The top 24 bits over 2^23, less 1,
        // run from -1 to just under 1.
        seed ^= seed << 13, seed ^= seed >> 17, seed ^= seed << 5;
        v = float(amplitude * (double(seed >> 8) / double(1u << 23) - 1.0));
    }
    return out;
}

// A burst over a quiet bed: the gates have something to do.
std::vector<float> burstsOverABed(int rate) {
    std::vector<float> out = noise(rate, 0.01, 6.0, 7);
    const std::vector<float> burst = tone(rate, 2500, 0.6, 0.3);
    // The bursts at 2.0 and 2.2 s overlap for 0.1 s, 500 cycles apart and so nearly in phase,
    // which takes the peak to about 1.2, above full scale. The last ends at 4.8 s, inside the 6 s
    // bed, as the unchecked index needs.
    for (double at : {0.5, 2.0, 2.2, 4.5}) {
        for (size_t i = 0; i < burst.size(); ++i) out[size_t(at * rate) + i] += burst[i];
    }
    return out;
}

}  // namespace

TEST(TALoudness, AgreesWithLibebur128) {
    struct Case {
        std::string what;
        int rate;
        std::vector<float> samples;
    };
    const std::vector<Case> cases = {
        {"1 kHz at -20 dBFS, 48 kHz", 48000, tone(48000, 1000, 0.1, 5.0)},
        {"1 kHz at -20 dBFS", 22050, tone(22050, 1000, 0.1, 5.0)},
        {"60 Hz, full", 22050, tone(22050, 60, 0.9, 4.0)},
        {"5 kHz", 22050, tone(22050, 5000, 0.3, 2.0)},
        {"white noise", 22050, noise(22050, 0.5, 3.0, 1)},
        {"a short click", 22050, noise(22050, 0.8, 0.05, 2)},
        {"bursts over a bed", 22050, burstsOverABed(22050)},
        {"bursts over a bed, 44.1 kHz", 44100, burstsOverABed(44100)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TALoudness::Figures ours = TALoudness::measure(c.samples, c.rate);
        const Reference theirs = reference(c.samples, c.rate);
        // The 0.05 s click is shorter than one 400 ms gating block, so the library gives minus
        // infinity and ours need only be non-finite too.
        if (std::isfinite(theirs.integrated)) {
            EXPECT_NEAR(ours.integrated, theirs.integrated, 0.05);
        } else {
            EXPECT_FALSE(std::isfinite(ours.integrated));
        }
        EXPECT_NEAR(ours.momentaryMax, theirs.momentaryMax, 0.05);
        EXPECT_NEAR(ours.shortTermMax, theirs.shortTermMax, 0.05);
    }
    // The measure's defining point: a 997 Hz sine at full scale in one channel reads -3.01 LUFS.
    EXPECT_NEAR(TALoudness::measure(tone(48000, 997, 1.0, 5.0), 48000).integrated, -3.01, 0.05);
}
