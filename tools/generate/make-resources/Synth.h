// The sound generator's building blocks: a seeded noise source, filters, envelopes and the
// levelling that every file goes through. Mono at kRate; samples are floats of full scale 1.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace resources::synth {

constexpr int kRate = 22050;
constexpr double kPi = 3.14159265358979323846;

using Samples = std::vector<float>;

inline size_t samplesOf(double seconds) { return size_t(seconds * kRate + 0.5); }

// xorshift32: the same numbers on every machine, from the seed each sound gives.
class Noise {
public:
    explicit Noise(uint32_t seed) : _state(seed * 2654435761u + 0x9e3779b9u) { next(); }
    uint32_t next() {
        _state ^= _state << 13;
        _state ^= _state >> 17;
        _state ^= _state << 5;
        return _state;
    }
    // Uniform in [-1, 1).
    double white() { return double(next() >> 8) / double(1u << 23) - 1.0; }
    // Uniform in [lo, hi).
    double range(double lo, double hi) { return lo + (hi - lo) * double(next() >> 8) / double(1u << 24); }

private:
    uint32_t _state;
};

// A second-order section with the usual audio designs; coefficients may change per sample.
class Biquad {
public:
    enum class Type { LowPass, HighPass, BandPass, Peak };
    Biquad() = default;
    Biquad(Type type, double hz, double q, double gainDb = 0) { set(type, hz, q, gainDb); }
    void set(Type type, double hz, double q, double gainDb = 0);
    double operator()(double x) {
        const double y = _b0 * x + _z1;
        _z1 = _b1 * x - _a1 * y + _z2;
        _z2 = _b2 * x - _a2 * y;
        return y;
    }

private:
    double _b0 = 1, _b1 = 0, _b2 = 0, _a1 = 0, _a2 = 0, _z1 = 0, _z2 = 0;
};

// Exponential approach from 1 to 0 with the time constant, after a linear attack.
double decay(double t, double attack, double tau);
// 0 outside [0, length]; a raised-cosine attack and release inside.
double window(double t, double length, double attack, double release);

// Adds `part` into `into` from sample `at` on, times `gain`; what runs past the end wraps round to
// the start, so a loop's tails carry into its beginning.
void mixWrapped(Samples& into, const Samples& part, size_t at, double gain);
void mix(Samples& into, const Samples& part, size_t at, double gain);

// The ceiling every file's samples stay under: -1 dBFS.
constexpr double kPeakCeiling = 0.891;
// Scales the sound to a loudness as heard (BS.1770, in LUFS): an event by its loudest 400 ms, a loop
// or a track by its integrated loudness. Peaks the gain would lift over the ceiling are held under
// it by a limiter that looks 2 ms ahead, lowering them by at most `maxReductionDb` (a hit keeps its
// snap); a sound that would need more ends quieter than asked. A loop's limiter runs round it.
// Returns the loudness reached.
double levelLoudness(Samples& s, double lufs, bool loop = false, double maxReductionDb = 6,
                     double ceiling = kPeakCeiling);
// The loudness levelLoudness reads: loudest 400 ms, or integrated for a loop (played round to 3 s).
double loudnessOf(const Samples& s, bool loop);

// A filter run twice round a looping buffer, so that its state at the end meets the start.
template <class Filter>
void filterLooped(Samples& s, Filter& f) {
    for (float v : s) f(v);
    for (float& v : s) v = float(f(v));
}

// 16-bit mono PCM WAV.
std::string wav(const Samples& samples);

}  // namespace resources::synth
