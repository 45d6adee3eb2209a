/*
 * Shapes, joins and levels buffers of audio samples and encodes them as 16-bit mono WAV. The
 * envelope functions give the gain for one moment, and the mixers add a part at a sample offset.
 * `level` belongs before `wav`, which cuts off whatever lies beyond plus or minus 1. Apart from
 * the coefficients a Biquad keeps, nothing here holds state between calls.
 */
#include "Synth.h"

#include <algorithm>
#include <cmath>

namespace resources::synth {

void Biquad::set(Type type, double hz, double q, double gainDb) {
    // The limits keep the angle strictly between 0 and pi, so the sine, and with it alpha, is
    // positive for a positive `q`. `q` must not be 0.
    const double w = 2 * kPi * std::clamp(hz, 10.0, kRate * 0.49) / kRate;
    const double cw = std::cos(w), alpha = std::sin(w) / (2 * q);
    double b0 = 0, b1 = 0, b2 = 0, a0 = 1, a1 = -2 * cw, a2 = 0;
    switch (type) {
    case Type::LowPass:
        b0 = b2 = (1 - cw) / 2;
        b1 = 1 - cw;
        a0 = 1 + alpha;
        a2 = 1 - alpha;
        break;
    case Type::HighPass:
        b0 = b2 = (1 + cw) / 2;
        b1 = -(1 + cw);
        a0 = 1 + alpha;
        a2 = 1 - alpha;
        break;
    case Type::BandPass:  // peak gain 1
        b0 = alpha;
        b2 = -alpha;
        a0 = 1 + alpha;
        a2 = 1 - alpha;
        break;
    case Type::Peak: {
        // Divided by 40, not 20, because `a` acts in both numerator and denominator and the gain
        // at the centre is its square: 6 dB gives a = 1.41 and a gain of about 2.
        const double a = std::pow(10.0, gainDb / 40);
        b0 = 1 + alpha * a;
        b1 = -2 * cw;
        b2 = 1 - alpha * a;
        a0 = 1 + alpha / a;
        a2 = 1 - alpha / a;
        break;
    }
    }
    // Dividing by a0 makes the leading feedback coefficient 1, so it needs no storing.
    _b0 = b0 / a0;
    _b1 = b1 / a0;
    _b2 = b2 / a0;
    _a1 = a1 / a0;
    _a2 = a2 / a0;
}

// `attack` may be 0, as its division is then never reached; `tau` may not. One `tau` after the
// peak the gain is about 0.37.
double decay(double t, double attack, double tau) {
    if (t < 0) return 0;
    if (t < attack) return t / attack;
    return std::exp(-(t - attack) / tau);
}

// Raised-cosine ramps at both ends. The attack is tested first and wins if the two overlap.
double window(double t, double length, double attack, double release) {
    if (t < 0 || t > length) return 0;
    if (t < attack) return 0.5 - 0.5 * std::cos(kPi * t / attack);
    if (t > length - release) return 0.5 - 0.5 * std::cos(kPi * (length - t) / release);
    return 1;
}

// What runs past the end continues at the start, so a loop keeps its length: in a loop of 10, a
// part of 4 placed at 8 lands on 8, 9, 0 and 1.
void mixWrapped(Samples& into, const Samples& part, size_t at, double gain) {
    if (into.empty()) return;
    for (size_t i = 0; i < part.size(); ++i) into[(at + i) % into.size()] += float(gain * part[i]);
}

// Grows the buffer with silence when the part reaches past its end.
void mix(Samples& into, const Samples& part, size_t at, double gain) {
    if (into.size() < at + part.size()) into.resize(at + part.size());
    for (size_t i = 0; i < part.size(); ++i) into[at + i] += float(gain * part[i]);
}

double level(Samples& s, double rmsDb, double peakCap) {
    const size_t span = std::min(s.size(), samplesOf(0.3));
    if (span == 0) return 1;
    double sum = 0, loudest = 0, peak = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        sum += double(s[i]) * s[i];
        // Drops the sample that leaves the 0.3 s window, so the sum slides along in one pass; only
        // full windows compete for the loudest.
        if (i >= span) sum -= double(s[i - span]) * s[i - span];
        if (i + 1 >= span) loudest = std::max(loudest, sum);
        peak = std::max(peak, double(std::fabs(s[i])));
    }
    // The floor keeps silence from dividing by zero.
    const double rms = std::sqrt(std::max(loudest, 1e-12) / double(span));
    // The smaller gain wins. With a target of -20 dB (0.1), an RMS of 0.05 asks for 2, but a peak
    // of 0.8 under a cap of 0.9 allows only 1.125, so the result stays quieter than the target.
    const double gain = std::min(std::pow(10.0, rmsDb / 20) / rms, peakCap / std::max(peak, 1e-9));
    for (float& v : s) v = float(v * gain);
    return gain;
}

namespace {

void put16(std::string& s, int v) {
    s += char(v & 0xff);
    s += char((v >> 8) & 0xff);
}

void put32(std::string& s, uint32_t v) {
    put16(s, int(v & 0xffff));
    put16(s, int(v >> 16));
}

}  // namespace

std::string wav(const Samples& samples) {
    std::string s = "RIFF";
    put32(s, uint32_t(36 + samples.size() * 2));
    s += "WAVEfmt ";
    put32(s, 16);
    put16(s, 1);  // PCM
    put16(s, 1);  // mono
    put32(s, kRate);
    put32(s, kRate * 2);
    put16(s, 2);
    put16(s, 16);
    s += "data";
    put32(s, uint32_t(samples.size() * 2));
    // After the clamp, 32767 is the largest factor that still fits 16 bits at +1.
    for (float v : samples) put16(s, int(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767)));
    return s;
}

}  // namespace resources::synth
