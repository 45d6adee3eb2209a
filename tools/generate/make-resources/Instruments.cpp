/*
 * Renders each note or hit sample by sample into its own buffer. A renderer fixes the buffer's
 * length first, then fills it in one pass as a source (oscillator, sine or noise), often filtered,
 * times an envelope. Phases, filters and noise generators are locals, so each note starts afresh
 * and notes can be rendered in any order. The saw and square voices go through oscillator(), whose
 * jumps blep() rounds off, and are shaped by adsr(); the remaining voices and the drums use
 * exponential decays.
 */
#include "Instruments.h"

#include <algorithm>
#include <cmath>

namespace resources::synth {
namespace {

// Correction for a jump at phase 0, within one sample on either side; `dt` is the phase step per
// sample. With dt 0.01, t 0.005 gives -0.25 and t 0.995 gives 0.25, and everything further from
// the jump gives 0.
double blep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1;
    }
    if (t > 1 - dt) {
        t = (t - 1) / dt;
        return t * t + t + t + 1;
    }
    return 0;
}

// Attack, decay to the sustain level, hold, then release after `hold` seconds.
double adsr(double t, double attack, double decayTime, double sustain, double hold, double release) {
    if (t < 0) return 0;
    if (t < attack) return t / attack;
    double v = t < attack + decayTime ? 1 - (1 - sustain) * (t - attack) / decayTime : sustain;
    // Release scales the level already reached, so a note let go during its decay fades from there
    // without a jump; the max holds it at 0 afterwards.
    if (t > hold) v *= std::max(0.0, 1 - (t - hold) / release);
    return v;
}

// Several detuned oscillators through a low-pass whose cutoff follows the envelope.
Samples ensemble(double hz, double seconds, Wave wave, int voices, double detune, double attack, double release,
                 double cutLow, double cutHigh, uint32_t seed) {
    Samples out(samplesOf(seconds + release));
    Noise noise(seed);
    std::vector<double> phase(voices), spread(voices);
    for (int v = 0; v < voices; ++v) {
        phase[v] = noise.range(0, 1);
        // Spreads the voices evenly: five with detune 0.006 sit at -0.006, -0.003, 0, 0.003 and
        // 0.006. A single voice would divide by zero, hence the test.
        spread[v] = voices == 1 ? 0 : detune * (2.0 * v / (voices - 1) - 1);
    }
    Biquad filter;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = double(i) / kRate;
        const double env = adsr(t, attack, 0.2, 0.8, seconds, release);
        // Coefficients are renewed every 32 samples, not at each one; i = 0 counts, so the filter
        // is set before its first sample.
        if (i % 32 == 0) filter.set(Biquad::Type::LowPass, cutLow + (cutHigh - cutLow) * env, 0.8);
        double s = 0;
        for (int v = 0; v < voices; ++v) {
            const double inc = hz * (1 + spread[v]) / kRate;
            s += oscillator(wave, phase[v], inc);
            phase[v] = std::fmod(phase[v] + inc, 1.0);
        }
        out[i] = float(filter(s / voices) * env);
    }
    return out;
}

}  // namespace

double midiHz(double note) { return 440.0 * std::pow(2.0, (note - 69) / 12); }

// `phase` must lie in 0 to 1, so callers wrap it with fmod after each step. Only the saw and
// square use `increment`, to size their corrected edges.
double oscillator(Wave wave, double phase, double increment) {
    switch (wave) {
    case Wave::Sine:
        return std::sin(2 * kPi * phase);
    case Wave::Triangle:
        return 1 - 4 * std::fabs(phase - 0.5);
    case Wave::Saw:
        return 2 * phase - 1 - blep(phase, increment);
    case Wave::Square: {
        // The square also falls at phase 0.5; shifting by half a cycle moves that edge to 0, where
        // blep() expects it.
        const double half = std::fmod(phase + 0.5, 1.0);
        return (phase < 0.5 ? 1 : -1) + blep(phase, increment) - blep(half, increment);
    }
    }
    return 0;
}

Samples lead(double hz, double seconds, uint32_t seed) {
    Samples out(samplesOf(seconds + 0.12));
    Noise noise(seed);
    double phase = 0, phase2 = noise.range(0, 1);
    Biquad filter(Biquad::Type::LowPass, 2600, 0.9);
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = double(i) / kRate;
        // Vibrato grows in on the held notes.
        const double vib = 1 + 0.006 * std::min(1.0, std::max(0.0, t - 0.15) * 4) * std::sin(2 * kPi * 5.5 * t);
        const double inc = hz * vib / kRate;
        const double s = 0.6 * oscillator(Wave::Square, phase, inc) + 0.4 * oscillator(Wave::Saw, phase2, inc * 1.003);
        phase = std::fmod(phase + inc, 1.0);
        phase2 = std::fmod(phase2 + inc * 1.003, 1.0);
        out[i] = float(filter(s) * adsr(t, 0.012, 0.12, 0.7, seconds, 0.12));
    }
    return out;
}

Samples brass(double hz, double seconds, uint32_t seed) {
    return ensemble(hz, seconds, Wave::Saw, 3, 0.004, 0.06, 0.2, 500, 2200, seed);
}

Samples strings(double hz, double seconds, uint32_t seed) {
    return ensemble(hz, seconds, Wave::Saw, 5, 0.006, 0.35, 0.6, 900, 1800, seed);
}

// `brightness` lifts only the attack: at 1 the cutoff starts at 1080 Hz and falls towards 180. Saw
// and sine share one phase, so they stay aligned.
Samples bass(double hz, double seconds, double brightness) {
    Samples out(samplesOf(seconds + 0.06));
    double phase = 0;
    Biquad filter;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = double(i) / kRate;
        if (i % 32 == 0) filter.set(Biquad::Type::LowPass, 180 + brightness * 900 * std::exp(-t / 0.12), 1.1);
        const double inc = hz / kRate;
        const double s = 0.55 * oscillator(Wave::Saw, phase, inc) + 0.6 * std::sin(2 * kPi * phase);
        phase = std::fmod(phase + inc, 1.0);
        out[i] = float(filter(s) * adsr(t, 0.005, 0.15, 0.75, seconds, 0.06));
    }
    return out;
}

// Phase modulation by a sine of the same pitch; the falling index, 1.9 to 0.3, dulls the tone as
// it rings.
Samples electricPiano(double hz, double seconds) {
    Samples out(samplesOf(seconds + 0.4));
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = double(i) / kRate;
        const double index = 0.3 + 1.6 * std::exp(-t / 0.15);
        const double s = std::sin(2 * kPi * hz * t + index * std::sin(2 * kPi * hz * t));
        const double env = std::exp(-t / 0.7) * (t > seconds ? std::max(0.0, 1 - (t - seconds) / 0.4) : 1.0);
        out[i] = float(s * env * std::min(1.0, t / 0.003));
    }
    return out;
}

// The 3.5 ratio puts some partials between the whole multiples of the pitch. `seconds` sets only
// the buffer's length; the decay ignores it.
Samples bell(double hz, double seconds) {
    Samples out(samplesOf(seconds + 0.6));
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = double(i) / kRate;
        const double s = std::sin(2 * kPi * hz * t + 0.9 * std::exp(-t / 0.3) * std::sin(2 * kPi * hz * 3.5 * t));
        out[i] = float(s * std::exp(-t / 0.5) * std::min(1.0, t / 0.002));
    }
    return out;
}

Samples kickDrum(double weight) {
    Samples out(samplesOf(0.35));
    double phase = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = double(i) / kRate;
        // Phase is summed because the pitch moves: at weight 1 it drops from 135 Hz towards 45.
        phase += (45 + 90 * weight * std::exp(-t / 0.03)) / kRate;
        const double click = t < 0.003 ? 0.5 * (1 - t / 0.003) : 0;
        out[i] = float((std::sin(2 * kPi * phase) + click) * std::exp(-t / (0.08 + 0.08 * weight)));
    }
    return out;
}

Samples snareDrum(uint32_t seed, double tone) {
    Samples out(samplesOf(0.25));
    Noise noise(seed);
    Biquad high(Biquad::Type::HighPass, 1200, 0.7), body(Biquad::Type::BandPass, 3500, 0.8);
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = double(i) / kRate;
        const double n = noise.white();
        const double rattle = (0.6 * high(n) + 0.5 * body(n)) * std::exp(-t / 0.07);
        const double drum = tone * std::sin(2 * kPi * 190 * t) * std::exp(-t / 0.04);
        out[i] = float((rattle + drum) * std::min(1.0, t / 0.001));
    }
    return out;
}

Samples hiHat(uint32_t seed, bool open) {
    Samples out(samplesOf(open ? 0.25 : 0.06));
    Noise noise(seed);
    Biquad high(Biquad::Type::HighPass, 7000, 0.7);
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = double(i) / kRate;
        out[i] = float(high(noise.white()) * std::exp(-t / (open ? 0.08 : 0.015)));
    }
    return out;
}

Samples clap(uint32_t seed) {
    Samples out(samplesOf(0.2));
    Noise noise(seed);
    Biquad band(Biquad::Type::BandPass, 1400, 1.2);
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = double(i) / kRate;
        // Three quick hands, then the room.
        double env = std::exp(-t / 0.05);
        // At 11 ms the slow decay is at about 0.80 and the second hand lifts it back to 1; the max
        // keeps whichever is louder.
        for (double at : {0.0, 0.011, 0.022}) {
            if (t >= at && t < at + 0.011) env = std::max(env, std::exp(-(t - at) / 0.004));
        }
        out[i] = float(band(noise.white()) * env * 2);
    }
    return out;
}

Samples tom(double hz, uint32_t seed) {
    Samples out(samplesOf(0.5));
    Noise noise(seed);
    Biquad low(Biquad::Type::LowPass, 600, 0.7);
    double phase = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = double(i) / kRate;
        phase += hz * (1 + 0.3 * std::exp(-t / 0.04)) / kRate;
        const double skin = 0.3 * low(noise.white()) * std::exp(-t / 0.03);
        out[i] = float((std::sin(2 * kPi * phase) + skin) * std::exp(-t / 0.22));
    }
    return out;
}

// After 1.6 s the decay has reached about 0.04, so the cut at the buffer's end is faint.
Samples cymbal(uint32_t seed) {
    Samples out(samplesOf(1.6));
    Noise noise(seed);
    Biquad high(Biquad::Type::HighPass, 4500, 0.6);
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = double(i) / kRate;
        out[i] = float(high(noise.white()) * std::exp(-t / 0.5) * std::min(1.0, t / 0.002));
    }
    return out;
}

}  // namespace resources::synth
