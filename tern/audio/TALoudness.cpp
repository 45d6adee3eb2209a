/*
 * Measures loudness by filtering the samples through two second-order sections and averaging their
 * squares over sliding windows. measure builds one running sum of the weighted squares, from which
 * each window's mean takes two lookups, and fromMeanSquare turns the means into LUFS. Filter state
 * lives in local objects, so calls share nothing.
 */
#include "tern/audio/TALoudness.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double kPi = 3.14159265358979323846;

// A second-order filter whose a0 is already divided out. z1 and z2 carry the past from one sample
// to the next, so samples must go in order and each sound needs a fresh Section.
struct Section {
    double b0, b1, b2, a1, a2;
    double z1 = 0, z2 = 0;
    double operator()(double x) {
        const double y = b0 * x + z1;
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }
};

// The two stages of the K-weighting, designed for the given rate from their analogue prototypes
// (a shelf of +4 dB above about 1.7 kHz, and a high-pass at 38 Hz), as BS.1770's 48 kHz
// coefficients are.
Section headShelf(int rate) {
    const double f0 = 1681.974450955533, gainDb = 3.999843853973347, q = 0.7071752369554196;
    // The tangent makes up for the frequency warping of the bilinear transform, so the corner
    // lands on f0 at any rate.
    const double k = std::tan(kPi * f0 / rate);
    const double vh = std::pow(10.0, gainDb / 20.0), vb = std::pow(vh, 0.4996667741545416);
    const double a0 = 1.0 + k / q + k * k;
    return {(vh + vb * k / q + k * k) / a0, 2.0 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0,
            2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
}

Section earHighPass(int rate) {
    const double f0 = 38.13547087602444, q = 0.5003270373238773;
    const double k = std::tan(kPi * f0 / rate);
    const double a0 = 1.0 + k / q + k * k;
    return {1.0, -2.0, 1.0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
}

// The loudest mean square of `window` samples (the sound padded with silence on both sides), its
// window ending every `hop` samples.
double loudestMeanSquare(const std::vector<double>& prefix, size_t window, size_t hop) {
    // prefix has one entry more than the sound, so it is never empty; hop must be at least 1 or
    // the loop would not advance. With n = 100, window = 400 and hop = 10, ends 100 to 400 take in
    // the whole sound, and its sum is still divided by 400.
    const size_t n = prefix.size() - 1;
    double loudest = 0;
    for (size_t end = hop; end < n + window + hop; end += hop) {
        const size_t to = std::min(end, n), from = end > window ? std::min(end - window, n) : 0;
        loudest = std::max(loudest, (prefix[to] - prefix[from]) / double(window));
    }
    return loudest;
}

}  // namespace

double TALoudness::fromMeanSquare(double meanSquare) {
    // Written as a negation so that a NaN also gives -inf, as zero does. A mean square of 0.5
    // gives about -3.70.
    if (!(meanSquare > 0)) return -std::numeric_limits<double>::infinity();
    return -0.691 + 10.0 * std::log10(meanSquare);
}

std::vector<double> TALoudness::kWeighted(const std::vector<float>& samples, int sampleRate) {
    Section shelf = headShelf(sampleRate), highPass = earHighPass(sampleRate);
    std::vector<double> out(samples.size());
    for (size_t i = 0; i < samples.size(); ++i) out[i] = highPass(shelf(samples[i]));
    return out;
}

std::vector<float> TALoudness::highPassed(const std::vector<float>& samples, int sampleRate, double hz) {
    // hz must lie below half the sample rate, where the tangent runs to infinity.
    const double k = std::tan(kPi * hz / sampleRate), q = 1.0 / std::sqrt(2.0);
    const double a0 = 1.0 + k / q + k * k;
    Section filter{1.0 / a0, -2.0 / a0, 1.0 / a0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
    std::vector<float> out(samples.size());
    for (size_t i = 0; i < samples.size(); ++i) out[i] = float(filter(samples[i]));
    return out;
}

TALoudness::Figures TALoudness::measure(const std::vector<float>& samples, int sampleRate) {
    Figures figures{};
    const std::vector<double> weighted = kWeighted(samples, sampleRate);
    std::vector<double> prefix(weighted.size() + 1, 0.0);
    for (size_t i = 0; i < weighted.size(); ++i) prefix[i + 1] = prefix[i] + weighted[i] * weighted[i];
    figures.samplePeak = 0;
    for (float v : samples) figures.samplePeak = std::max(figures.samplePeak, double(std::fabs(v)));

    const size_t block = size_t(std::lround(0.4 * sampleRate)), step = size_t(std::lround(0.1 * sampleRate));
    figures.momentaryMax = fromMeanSquare(loudestMeanSquare(prefix, block, size_t(std::lround(0.01 * sampleRate))));
    figures.shortTermMax = fromMeanSquare(loudestMeanSquare(prefix, size_t(std::lround(3.0 * sampleRate)), step));

    std::vector<double> blocks;
    // Only whole blocks count. At 48000 Hz a block is 19200 samples and the step 4800, so
    // neighbours overlap by three quarters.
    for (size_t from = 0; from + block <= weighted.size(); from += step)
        blocks.push_back((prefix[from + block] - prefix[from]) / double(block));
    const auto gatedMean = [&blocks](double threshold) {
        double sum = 0;
        size_t count = 0;
        for (double z : blocks) {
            if (fromMeanSquare(z) > threshold) sum += z, ++count;
        }
        return count ? sum / double(count) : 0.0;
    };
    // Blocks that pass -70 and average -23 put the second gate at -33. Means are taken of the
    // squares, not of the decibels. If no block passes, the mean is 0, relative is -inf, the gate
    // stays at -70 and the result is -inf.
    const double relative = fromMeanSquare(gatedMean(-70.0)) - 10.0;
    figures.integrated = fromMeanSquare(gatedMean(std::max(-70.0, relative)));
    return figures;
}
