// The generator's instruments: each renders one note or hit as its own buffer, which the callers
// mix at its time.
#pragma once

#include <cstdint>

#include "Synth.h"

namespace resources::synth {

double midiHz(double note);

enum class Wave { Sine, Triangle, Saw, Square };
// A band-limited oscillator (polyBLEP edges); phase in cycles.
double oscillator(Wave wave, double phase, double increment);

// Melodic voices: pitch in Hz, length in seconds held (each adds its own release).
Samples lead(double hz, double seconds, uint32_t seed);
Samples brass(double hz, double seconds, uint32_t seed);
Samples strings(double hz, double seconds, uint32_t seed);
Samples bass(double hz, double seconds, double brightness);
Samples electricPiano(double hz, double seconds);
Samples bell(double hz, double seconds);

// Drums.
Samples kickDrum(double weight);
Samples snareDrum(uint32_t seed, double tone);
Samples hiHat(uint32_t seed, bool open);
Samples clap(uint32_t seed);
Samples tom(double hz, uint32_t seed);
Samples cymbal(uint32_t seed);

}  // namespace resources::synth
