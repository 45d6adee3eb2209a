/*
 * Turns numbers into finished sound: filter coefficients, envelopes, mixing, levelling and the
 * bytes of a WAV file. Sounds are built by adding parts into a buffer, with a plain or a wrapping
 * mix, and then brought to a target loudness. Levelling repeats a cycle of scaling a copy of the
 * original, limiting its peaks and measuring again, with the same measure for the start and for
 * each round. The loop flag has to agree with how the sound is played, since it changes both the
 * measuring and the limiter.
 */
#include "Synth.h"

#include <algorithm>
#include <cmath>

#include "tern/audio/TALoudness.h"

namespace resources::synth {

// Only the coefficients change here; the filter's memory is kept, so a running filter can be
// retuned without a restart. `q` must not be zero, and `gainDb` matters to Peak alone.
void Biquad::set(Type type, double hz, double q, double gainDb) {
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
        // The centre is lifted by a squared, so the exponent uses 40, not 20: 6 dB gives a = 1.41
        // and a gain of about 2.
        const double a = std::pow(10.0, gainDb / 40);
        b0 = 1 + alpha * a;
        b1 = -2 * cw;
        b2 = 1 - alpha * a;
        a0 = 1 + alpha / a;
        a2 = 1 - alpha / a;
        break;
    }
    }
    // Dividing by a0 here lets the per-sample step leave that term out.
    _b0 = b0 / a0;
    _b1 = b1 / a0;
    _b2 = b2 / a0;
    _a1 = a1 / a0;
    _a2 = a2 / a0;
}

double decay(double t, double attack, double tau) {
    if (t < 0) return 0;
    // The strict comparison means an attack of 0 never reaches the division. One `tau` after the
    // attack the value is 0.37.
    if (t < attack) return t / attack;
    return std::exp(-(t - attack) / tau);
}

double window(double t, double length, double attack, double release) {
    // Attack and release should fit into `length` together; where they overlap the attack is used
    // and the level jumps at its end.
    if (t < 0 || t > length) return 0;
    if (t < attack) return 0.5 - 0.5 * std::cos(kPi * t / attack);
    if (t > length - release) return 0.5 - 0.5 * std::cos(kPi * (length - t) / release);
    return 1;
}

void mixWrapped(Samples& into, const Samples& part, size_t at, double gain) {
    if (into.empty()) return;
    // The buffer keeps its length: a part of 4 samples at 8 in a buffer of 10 lands on 8, 9, 0 and
    // 1.
    for (size_t i = 0; i < part.size(); ++i) into[(at + i) % into.size()] += float(gain * part[i]);
}

void mix(Samples& into, const Samples& part, size_t at, double gain) {
    // Grows the buffer with silence as needed, so parts can be added in any order.
    if (into.size() < at + part.size()) into.resize(at + part.size());
    for (size_t i = 0; i < part.size(); ++i) into[at + i] += float(gain * part[i]);
}

double loudnessOf(const Samples& s, bool loop) {
    if (!loop) return TALoudness::measure(s, kRate).momentaryMax;
    Samples round;
    while (!s.empty() && round.size() < samplesOf(3.0)) round.insert(round.end(), s.begin(), s.end());
    // Whole copies are measured, so the seam counts too: a 1 s loop is measured as three rounds.
    return TALoudness::measure(round, kRate).integrated;
}

namespace {

// The gain each sample may have so that no sample within the next 2 ms passes the ceiling, never
// below `floor`, recovering over 40 ms after a peak.
std::vector<double> limiterGains(const Samples& s, double floor, bool loop, double ceiling) {
    const size_t n = s.size(), ahead = samplesOf(0.002);
    std::vector<double> allowed(n);
    for (size_t i = 0; i < n; ++i) {
        const double v = std::fabs(s[i]);
        allowed[i] = v > ceiling ? std::max(floor, ceiling / v) : 1.0;
    }
    const double recover = 1.0 - std::exp(-1.0 / (0.04 * kRate));
    std::vector<double> gains(n, 1.0);
    // Twice round a loop, so that its start meets its end.
    const size_t passes = loop ? 2 : 1;
    double g = 1.0;
    for (size_t pass = 0; pass < passes; ++pass) {
        for (size_t i = 0; i < n; ++i) {
            double lowest = 1.0;
            for (size_t k = 0; k <= ahead && (loop || i + k < n); ++k) lowest = std::min(lowest, allowed[(i + k) % n]);
            // The gain drops at once, up to 44 samples before the peak, but climbs back by a small
            // share of the remaining distance. Taking the minimum keeps it within what the window
            // allows.
            g = std::min(lowest, g + (1.0 - g) * recover);
            // On a loop the second pass overwrites the first, starting from the gain the end left
            // behind.
            gains[i] = g;
        }
    }
    return gains;
}

}  // namespace

double levelLoudness(Samples& s, double lufs, bool loop, double maxReductionDb, double ceiling) {
    if (s.empty()) return -HUGE_VAL;
    const double floor = std::pow(10.0, -maxReductionDb / 20);
    const Samples original = s;
    double peak = 0;
    for (float v : s) peak = std::max(peak, double(std::fabs(v)));
    // Past this the limiter would have to take more than its most.
    const double mostScale = ceiling / (std::max(peak, 1e-9) * floor);
    double scale = 1.0, reached = loudnessOf(s, loop);
    // The limiter takes some loudness back: a few rounds of measuring and scaling again.
    for (int round = 0; round < 6 && std::isfinite(reached) && std::fabs(reached - lufs) > 0.05; ++round) {
        scale = std::min(mostScale, scale * std::pow(10.0, (lufs - reached) / 20));
        // Starts from the untouched copy each round, so limiting never piles up on limiting.
        for (size_t i = 0; i < s.size(); ++i) s[i] = float(original[i] * scale);
        const std::vector<double> gains = limiterGains(s, floor, loop, ceiling);
        for (size_t i = 0; i < s.size(); ++i) s[i] = float(std::clamp(s[i] * gains[i], -ceiling, ceiling));
        const double before = reached;
        reached = loudnessOf(s, loop);
        // Held at the floor: more gain only clips.
        if (std::fabs(reached - before) < 0.01) break;
    }
    return reached;
}

namespace {

void put16(std::string& s, int v) {
    // Low byte first, as WAV wants; the mask also gives negative samples their two's complement
    // bytes.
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
    // The size leaves out the first 8 bytes: 36 of remaining header plus 2 per sample.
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
    for (float v : samples) put16(s, int(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767)));
    return s;
}

}  // namespace resources::synth
