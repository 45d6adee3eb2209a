/*
 * Synthesizes a voice one sample at a time from a pulse train and noise. Both sources pass through
 * three resonators tuned to the vowel's formants, the pulses also through a low-pass, and an
 * envelope shapes the sum. Pitch and vowels are lists of points read by one interpolating helper,
 * so each needs at least one entry. All randomness comes from one seeded generator, so adding or
 * moving a draw changes every sound made with the same seed.
 */
#include "Voice.h"

#include <algorithm>
#include <cmath>

namespace resources::synth {
namespace {

struct Formants {
    double f[3];
    double bandwidth[3];
};

// Average adult formants of the vowels, in Hz.
Formants formantsOf(Vowel v) {
    switch (v) {
    case Vowel::A:
        return {{730, 1090, 2440}, {90, 110, 160}};
    case Vowel::Ae:
        return {{660, 1720, 2410}, {80, 100, 150}};
    case Vowel::E:
        return {{530, 1840, 2480}, {70, 100, 150}};
    case Vowel::I:
        return {{300, 2290, 3010}, {60, 100, 170}};
    case Vowel::O:
        return {{570, 840, 2410}, {80, 90, 150}};
    case Vowel::U:
        return {{320, 870, 2240}, {60, 90, 150}};
    case Vowel::Uh:
        return {{520, 1190, 2390}, {80, 100, 150}};
    }
    return {{500, 1500, 2500}, {80, 100, 150}};
}

// The value at position x in [0, 1] of points spread evenly over it.
double along(const std::vector<double>& points, double x) {
    // A single point has no neighbour, and size() - 2 would wrap round below.
    if (points.size() == 1) return points[0];
    const double at = std::clamp(x, 0.0, 1.0) * double(points.size() - 1);
    // The cap keeps i + 1 valid at x = 1. With three points, x = 0.75 gives at = 1.5, halfway
    // between the second and the third.
    const size_t i = std::min(size_t(at), points.size() - 2);
    const double f = at - double(i);
    return points[i] * (1 - f) + points[i + 1] * f;
}

// Rosenberg's glottal pulse over one period, phase in [0, 1).
double glottal(double phase) {
    // Opens over 40% of the period, closes faster over the next 20% and stays shut for the rest.
    if (phase < 0.4) return 0.5 - 0.5 * std::cos(kPi * phase / 0.4);
    if (phase < 0.6) return std::cos(kPi * (phase - 0.4) / 0.4);
    return 0;
}

}  // namespace

Samples voice(const VoiceSpec& spec) {
    // The breathed onset comes on top of `seconds`, and the pitch and vowel glides start only
    // after it.
    const size_t onset = samplesOf(spec.breathOnset), n = onset + samplesOf(spec.seconds);
    Samples out(n);
    Noise noise(spec.seed);
    Biquad resonators[3], breathResonators[3];
    // The chest's low hum under the formants.
    Biquad chest(Biquad::Type::LowPass, 350, 0.7);
    // The vowel positions as numbers, to glide between them.
    std::vector<double> f[3], bw[3];
    for (Vowel v : spec.vowels) {
        const Formants fm = formantsOf(v);
        for (int k = 0; k < 3; ++k) {
            f[k].push_back(fm.f[k] * spec.formantScale);
            bw[k].push_back(fm.bandwidth[k]);
        }
    }
    const double weight[3] = {1.0, 0.55, 0.3};
    double phase = 0, last = 0, jitter = 0, shimmer = 1;
    bool odd = false;
    const double vibratoRate = 5.5 + noise.range(-0.5, 0.5);
    for (size_t i = 0; i < n; ++i) {
        const double t = double(i) / kRate;
        const double voiced = i < onset ? 0.0 : 1.0;
        const double x = i < onset ? 0.0 : double(i - onset) / double(n - onset);
        // Retuning every 32 samples, about 1.5 ms, saves work; i = 0 is included, so the
        // resonators are tuned before their first use.
        if (i % 32 == 0) {
            for (int k = 0; k < 3; ++k) {
                const double hz = along(f[k], x);
                // Q is centre over bandwidth: 730 Hz with 90 Hz gives 8.1. The breath's resonators
                // are twice as wide.
                resonators[k].set(Biquad::Type::BandPass, hz, hz / along(bw[k], x));
                breathResonators[k].set(Biquad::Type::BandPass, hz, hz / (2 * along(bw[k], x)));
            }
        }
        const double hz =
            along(spec.pitch, x) * (1 + spec.vibrato * std::sin(2 * kPi * vibratoRate * t)) * (1 + jitter);
        phase += hz / kRate;
        if (phase >= 1) {
            // Keeping the remainder instead of resetting to 0 stops the pitch from drifting.
            phase -= 1;
            odd = !odd;
            // Every period a little off in length and strength, as a throat is.
            jitter = 0.012 * noise.white();
            // Growl weakens every second period, which adds a tone at half the pitch.
            shimmer = 1 + 0.08 * noise.white() - (odd ? spec.growl * 0.6 : 0.0);
        }
        const double pulse = glottal(phase) * shimmer;
        const double source = (pulse - last) * voiced;  // the lips pass the pulse's change
        // Also kept up during the onset, so the voice doesn't start with a jump.
        last = pulse;
        const double env = i < onset ? 0.6 * window(t, spec.breathOnset, 0.02, 0.02)
                                     : window(double(i - onset) / kRate, spec.seconds, spec.attack, spec.release);
        const double breath = noise.white() * (i < onset ? 1.0 : spec.breath);
        double v = 0;
        for (int k = 0; k < 3; ++k) v += weight[k] * (resonators[k](source * 8) + breathResonators[k](breath * 0.5));
        v += chest(source * 2);
        out[i] = float(v * env);
    }
    return out;
}

}  // namespace resources::synth
