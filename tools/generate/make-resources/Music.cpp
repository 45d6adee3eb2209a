#include "Music.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "Instruments.h"

namespace resources::synth {
namespace {

struct Chord {
    int root;  // MIDI note of the bass octave
    bool minor;
    int tone(int k) const { return root + (k == 0 ? 0 : k == 1 ? (minor ? 3 : 4) : 7); }
};

// A track under construction: time in beats, every part mixed round the loop.
class Sequencer {
public:
    Sequencer(int bpm, double beats) : _beat(size_t(kRate * 60 / bpm)), _out(size_t(beats * double(_beat))) {}
    // Everything a little after its beat, so that the loop's seam falls in the last bar's tail and
    // not on the first downbeat's attack.
    void add(const Samples& part, double beat, double gain) {
        mixWrapped(_out, part, size_t(beat * double(_beat) + 0.5) + samplesOf(0.03), gain);
    }
    double seconds(double beats) const { return beats * double(_beat) / kRate; }
    // Levelled by its integrated loudness (LUFS), round the loop. Its peaks stay under -3 dBFS, so
    // that an effect at its own ceiling over the music at its peak stays under full scale.
    Samples take(double lufs) {
        levelLoudness(_out, lufs, true, 8, 0.708);
        return std::move(_out);
    }

private:
    size_t _beat;
    Samples _out;
};

// A scale's notes from `low` to `high`.
std::vector<int> scaleNotes(int tonic, const std::vector<int>& steps, int low, int high) {
    std::vector<int> notes;
    for (int n = low; n <= high; ++n) {
        const int pc = ((n - tonic) % 12 + 12) % 12;
        if (std::find(steps.begin(), steps.end(), pc) != steps.end()) notes.push_back(n);
    }
    return notes;
}

bool inChord(int note, const Chord& c) {
    for (int k = 0; k < 3; ++k) {
        if (((note - c.tone(k)) % 12 + 12) % 12 == 0) return true;
    }
    return false;
}

struct Note {
    double beat, length;
    int pitch;
};

// A melody over one chord per bar: notes on the beat land on the chord, the others step through
// the scale, and the line keeps to its range. `rhythms` are patterns of eighths per bar (start,
// length), picked per bar by `pattern`.
std::vector<Note> melody(const std::vector<Chord>& bars, const std::vector<int>& scale,
                         const std::vector<std::vector<std::pair<int, int>>>& rhythms, const std::vector<int>& pattern,
                         int startNote, uint32_t seed) {
    Noise noise(seed);
    std::vector<Note> notes;
    size_t at = std::find(scale.begin(), scale.end(), startNote) - scale.begin();
    for (size_t bar = 0; bar < bars.size(); ++bar) {
        if (pattern[bar % pattern.size()] < 0) continue;  // a bar to breathe
        for (auto [start, length] : rhythms[size_t(pattern[bar % pattern.size()])]) {
            int step = int(noise.next() % 5) - 2;
            if (step == 0) step = (noise.next() & 1) ? 1 : -1;
            // Lean back towards the middle of the range.
            if (at + 3 >= scale.size()) step = -std::abs(step);
            if (at < 3) step = std::abs(step);
            at = size_t(std::clamp(int(at) + step, 0, int(scale.size()) - 1));
            if (start % 2 == 0) {
                // The nearest chord note, looking both ways.
                for (int d = 0; d < 4; ++d) {
                    if (at + d < scale.size() && inChord(scale[at + d], bars[bar])) {
                        at += d;
                        break;
                    }
                    if (at >= size_t(d) && inChord(scale[at - d], bars[bar])) {
                        at -= d;
                        break;
                    }
                }
            }
            notes.push_back({double(bar) * 4 + start * 0.5, length * 0.5, scale[at]});
        }
    }
    return notes;
}

std::vector<Chord> chords(const std::vector<const char*>& names) {
    // Bass-octave roots by name; a trailing 'm' is minor.
    std::vector<Chord> out;
    for (const char* name : names) {
        static const std::pair<const char*, int> kRoots[] = {{"C", 36}, {"D", 38},  {"E", 40},  {"F", 41}, {"G", 43},
                                                             {"A", 45}, {"Bb", 46}, {"Eb", 39}, {"B", 47}};
        std::string n = name;
        const bool minor = n.back() == 'm';
        if (minor) n.pop_back();
        int root = 36;
        for (auto [r, midi] : kRoots) {
            if (n == r) root = midi;
        }
        out.push_back({root, minor});
    }
    return out;
}

}  // namespace

Samples matchMusic() {
    // 126 beats: 31 bars and a two-beat drum fill that leads back into the first.
    Sequencer seq(120, 126);
    const std::vector<Chord> bars =
        chords({"Dm", "Bb", "F", "C", "Dm", "Bb", "C", "A", "Gm", "Dm", "Bb", "A",  "Gm", "Dm", "Bb", "A",
                "Dm", "Bb", "F", "C", "Dm", "Bb", "C", "A", "Bb", "C",  "Dm", "Dm", "Bb", "C",  "A"});
    const std::vector<int> scale = scaleNotes(62, {0, 2, 3, 5, 7, 8, 10}, 62, 86);
    const std::vector<std::vector<std::pair<int, int>>> rhythms = {
        {{0, 2}, {2, 2}, {4, 1}, {5, 1}, {6, 2}},  // marching
        {{0, 3}, {3, 1}, {4, 4}},                  // held
        {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 2}, {6, 2}},
        {{0, 6}, {6, 1}, {7, 1}},
    };
    const std::vector<Note> tune =
        melody(bars, scale, rhythms,
               {0, 2, 0, 1, 0, 2, 3, 1, 1, 0, 1, 3, 1, 2, 0, 3, 0, 2, 0, 1, 0, 2, 3, 1, 2, 2, 0, 1, 2, 2, 3}, 69, 17);
    for (size_t i = 0; i < tune.size(); ++i) {
        const Note& n = tune[i];
        seq.add(lead(midiHz(n.pitch), seq.seconds(n.length) * 0.9, uint32_t(i)), n.beat, 0.16);
        // From the third section on, brass doubles the tune an octave down.
        if (n.beat >= 64) seq.add(brass(midiHz(n.pitch - 12), seq.seconds(n.length) * 0.9, uint32_t(i)), n.beat, 0.1);
    }
    for (size_t bar = 0; bar < bars.size(); ++bar) {
        const Chord& c = bars[bar];
        const double b = double(bar) * 4;
        for (int k = 0; k < 3; ++k)
            seq.add(strings(midiHz(c.tone(k) + 12), seq.seconds(3.8), uint32_t(bar * 3 + k)), b, 0.05);
        // Driving eighths, the octave on the offbeats in the second section.
        for (int e = 0; e < 8; ++e) {
            const int note = c.root + ((bar >= 8 && bar < 16 && e % 2 == 1) ? 12 : 0);
            seq.add(bass(midiHz(note), seq.seconds(0.4), 0.7), b + e * 0.5, 0.22);
        }
        for (int beat = 0; beat < 4; ++beat) {
            if (beat % 2 == 0) seq.add(kickDrum(1.0), b + beat, 0.45);
            if (beat % 2 == 1) seq.add(snareDrum(uint32_t(bar * 4 + beat), 0.5), b + beat, 0.28);
            const int hats = bar >= 8 && bar < 16 ? 4 : 2;
            for (int h = 0; h < hats; ++h)
                seq.add(hiHat(uint32_t(bar * 16 + beat * 4 + h), false), b + beat + h / double(hats), 0.07);
        }
        seq.add(kickDrum(0.8), b + 3.5, 0.3);
        // Timpani under the last section.
        if (bar >= 24) seq.add(tom(midiHz(c.root - 12 + 24) / 2, uint32_t(bar)), b, 0.3);
        if (bar % 8 == 0) seq.add(cymbal(uint32_t(bar)), b, 0.12);
        if (bar % 8 == 7) {
            for (int t = 0; t < 4; ++t) seq.add(tom(160 - 25 * t, uint32_t(bar * 4 + t)), b + 3 + t * 0.25, 0.25);
        }
    }
    // The fill: a snare roll rising into the loop's start.
    for (int s = 0; s < 8; ++s) seq.add(snareDrum(uint32_t(900 + s), 0.4), 124 + s * 0.25, 0.12 + 0.025 * s);
    seq.add(bass(midiHz(45), seq.seconds(1.8), 0.9), 124, 0.22);
    return seq.take(-16);
}

Samples menuMusic() {
    Sequencer seq(105, 64);
    const std::vector<Chord> bars =
        chords({"F", "C", "Dm", "Bb", "F", "C", "Bb", "C", "Dm", "Bb", "F", "C", "Bb", "C", "F", "F"});
    const std::vector<int> scale = scaleNotes(65, {0, 2, 4, 5, 7, 9, 11}, 65, 89);
    const std::vector<std::vector<std::pair<int, int>>> rhythms = {
        {{0, 1}, {1, 2}, {3, 1}, {4, 1}, {5, 3}},  // syncopated
        {{0, 2}, {3, 1}, {4, 2}, {6, 1}, {7, 1}},
        {{1, 1}, {2, 1}, {3, 3}, {6, 2}},
        {{0, 4}, {4, 4}},
    };
    const std::vector<Note> tune =
        melody(bars, scale, rhythms, {0, 1, 0, 3, 0, 1, 2, 3, 1, 2, 0, 3, 1, 2, 0, 3}, 77, 105);
    for (size_t i = 0; i < tune.size(); ++i) {
        const Note& n = tune[i];
        seq.add(bell(midiHz(n.pitch), seq.seconds(n.length)), n.beat, 0.2);
        seq.add(lead(midiHz(n.pitch), seq.seconds(n.length) * 0.6, uint32_t(i)), n.beat, 0.05);
    }
    for (size_t bar = 0; bar < bars.size(); ++bar) {
        const Chord& c = bars[bar];
        const double b = double(bar) * 4;
        // Piano chords on the offbeats.
        for (int beat = 0; beat < 4; ++beat) {
            for (int k = 0; k < 3; ++k)
                seq.add(electricPiano(midiHz(c.tone(k) + 24), seq.seconds(0.4)), b + beat + 0.5, 0.06);
        }
        // Root and fifth, bouncing.
        for (int beat = 0; beat < 4; ++beat) {
            const int note = beat % 2 == 0 ? c.root : c.root + 7;
            seq.add(bass(midiHz(note), seq.seconds(0.45), 0.5), b + beat, 0.24);
        }
        seq.add(kickDrum(0.7), b, 0.38);
        seq.add(kickDrum(0.7), b + 2.5, 0.3);
        seq.add(clap(uint32_t(bar * 2)), b + 1, 0.14);
        seq.add(clap(uint32_t(bar * 2 + 1)), b + 3, 0.14);
        for (int e = 0; e < 8; ++e) seq.add(hiHat(uint32_t(bar * 8 + e), e % 2 == 1), b + e * 0.5, e % 2 ? 0.05 : 0.07);
    }
    return seq.take(-16);
}

Samples scoreMusic() {
    Sequencer seq(90, 48);
    const std::vector<Chord> bars = chords({"Bb", "F", "Gm", "Eb", "Bb", "F", "Eb", "F", "Gm", "Eb", "Bb", "F"});
    const std::vector<int> scale = scaleNotes(70, {0, 2, 4, 5, 7, 9, 11}, 65, 89);
    const std::vector<std::vector<std::pair<int, int>>> rhythms = {
        {{0, 3}, {3, 1}, {4, 4}},
        {{0, 2}, {2, 2}, {4, 2}, {6, 2}},
        {{0, 4}, {4, 2}, {6, 2}},
        {{0, 8}},
    };
    const std::vector<Note> tune = melody(bars, scale, rhythms, {0, 1, 2, 3, 0, 1, 2, 3, 1, 0, 1, 3}, 77, 90);
    for (size_t i = 0; i < tune.size(); ++i) {
        const Note& n = tune[i];
        seq.add(bell(midiHz(n.pitch), seq.seconds(n.length)), n.beat, 0.16);
        seq.add(brass(midiHz(n.pitch), seq.seconds(n.length) * 0.95, uint32_t(i)), n.beat, 0.09);
    }
    for (size_t bar = 0; bar < bars.size(); ++bar) {
        const Chord& c = bars[bar];
        const double b = double(bar) * 4;
        for (int k = 0; k < 3; ++k)
            seq.add(strings(midiHz(c.tone(k) + 12), seq.seconds(3.9), uint32_t(bar * 3 + k)), b, 0.07);
        seq.add(bass(midiHz(c.root), seq.seconds(1.9), 0.3), b, 0.26);
        seq.add(bass(midiHz(c.root + 7), seq.seconds(1.9), 0.3), b + 2, 0.2);
        seq.add(kickDrum(0.6), b, 0.35);
        seq.add(snareDrum(uint32_t(bar), 0.6), b + 2, 0.18);
        for (int q = 0; q < 4; ++q) seq.add(hiHat(uint32_t(bar * 4 + q), q == 3), b + q, 0.05);
    }
    return seq.take(-16);
}

}  // namespace resources::synth
