// The three music tracks, each composed by a small sequencer: chords, a bass line, drums and a
// melody drawn from the chords with a fixed seed. Every note's tail wraps round to the start, so
// the tracks loop without a click.
#pragma once

#include "Synth.h"

namespace resources::synth {

// The match's track: 120 beats a minute, 63 seconds, D minor, a march.
Samples matchMusic();
// The menus': 105 beats a minute, 16 bars, F major, light and bouncy.
Samples menuMusic();
// The result screen's: 90 beats a minute, 12 bars, B-flat major, warm and slow.
Samples scoreMusic();

}  // namespace resources::synth
