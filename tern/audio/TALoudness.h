#pragma once
// Loudness as listeners hear it, by the ITU-R BS.1770 measure: K-weighting (a high shelf for the
// head and a high-pass for the ear's low end), then mean squares over 400 ms blocks. In LUFS (LU
// differences). Mono, at any sample rate: a mono sound played centred measures the same as here.
// Used by the sound generator to level its files and by the tests that check the mix.
#include <cstddef>
#include <vector>

class TALoudness {
public:
    // Every figure of a whole sound, in LUFS; -inf for silence.
    struct Figures {
        // Gated over 400 ms blocks every 100 ms (absolute gate -70 LUFS, relative gate -10 LU);
        // -inf for a sound shorter than one block.
        double integrated;
        // The loudest 400 ms, looked at every 10 ms; a shorter sound counts as followed by silence.
        double momentaryMax;
        // The loudest 3 s, looked at every 100 ms; a shorter sound as followed by silence.
        double shortTermMax;
        double samplePeak;  // full scale 1
    };

    static Figures measure(const std::vector<float>& samples, int sampleRate);
    // K-weighted samples: what the mean squares are taken of.
    static std::vector<double> kWeighted(const std::vector<float>& samples, int sampleRate);
    // A second-order Butterworth high-pass: what a small speaker leaves of a sound.
    static std::vector<float> highPassed(const std::vector<float>& samples, int sampleRate, double hz);
    // LUFS of a mean square.
    static double fromMeanSquare(double meanSquare);
};
