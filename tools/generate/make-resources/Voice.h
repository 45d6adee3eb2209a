// A voice by formant synthesis: a glottal pulse train shaped by three vowel resonances, for the
// characters' cries and the crowd.
#pragma once

#include <cstdint>
#include <vector>

#include "Synth.h"

namespace resources::synth {

enum class Vowel { A, Ae, E, I, O, U, Uh };

struct VoiceSpec {
    double seconds = 0.5;
    // The pitch in Hz at even steps over the sound (one value holds it steady).
    std::vector<double> pitch{120};
    // The vowels at even steps over the sound, glided between.
    std::vector<Vowel> vowels{Vowel::A};
    double formantScale = 1.0;  // above 1 a smaller, brighter throat
    double breath = 0.1;        // aspiration noise beside the pulses
    double breathOnset = 0.0;   // seconds of a breathed "h" before the voice
    double growl = 0.0;         // subharmonic roughness, 0 to 1
    double vibrato = 0.0;       // depth as a fraction of the pitch
    double attack = 0.03, release = 0.12;
    uint32_t seed = 1;
};

Samples voice(const VoiceSpec& spec);

}  // namespace resources::synth
