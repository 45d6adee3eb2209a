// The sound table's files: short tones of distinct pitch for the effects (noise for the blasts and
// impacts) and three loopable music tracks, all 16-bit mono WAV at 22050 Hz.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "Output.h"

namespace resources {
namespace {

// Shared by the synthesis and the WAV header, so that pitch and duration stay right when it
// changes.
constexpr int kRate = 22050;
constexpr double kPi = 3.14159265358979;

// `effect` makes the first three kinds, `music` the last.
enum class Kind { Tone, Noise, Sweep, Music };

// The name becomes the file name. Row order matters too: an effect's position among the effects
// sets its pitch and noise seed, so a row inserted in the middle changes every effect after it.
struct Sound {
    const char* name;
    Kind kind;
};

// Every distinct file of the sound table, in the table's order.
constexpr Sound kSounds[] = {
    {"drop_item", Kind::Sweep},
    {"collect_booster1", Kind::Sweep},
    {"audience_goal1", Kind::Noise},
    {"player_running", Kind::Tone},
    {"impact_foul", Kind::Noise},
    {"tank_drive_over", Kind::Noise},
    {"impact_bullet", Kind::Noise},
    {"collect_gun", Kind::Sweep},
    {"shot_gun1", Kind::Noise},
    {"shot_gun2", Kind::Noise},
    {"shot_gun3", Kind::Noise},
    {"tank_shot1", Kind::Noise},
    {"ui_menu_confirm", Kind::Tone},
    {"ui_move_marker", Kind::Tone},
    {"ui_menu_escape", Kind::Tone},
    {"main_menu", Kind::Music},
    {"Epicwar_bgmusic_120bpm_1m_3s", Kind::Music},
    {"score_screen", Kind::Music},
    {"kick_ball1", Kind::Tone},
    {"kick_ball2", Kind::Tone},
    {"kick_ball3", Kind::Tone},
    {"tank_rolling", Kind::Tone},
    {"explosion1", Kind::Noise},
    {"nazi1_dies1", Kind::Sweep},
    {"nazi1_dies2", Kind::Sweep},
    {"nazi1_dies3", Kind::Sweep},
    {"nazi1_dies4", Kind::Sweep},
    {"nazi1_dies5", Kind::Sweep},
    {"nazi1_dies6", Kind::Sweep},
    {"nazi1_dies7", Kind::Sweep},
    {"nazi1_reaction1", Kind::Tone},
    {"nazi1_reaction2", Kind::Tone},
    {"nazi1_reaction3", Kind::Tone},
    {"nazi1_reaction4", Kind::Tone},
    {"nazi1_reaction5", Kind::Tone},
    {"nazi1_reaction6", Kind::Tone},
    {"nazi1_reaction7", Kind::Tone},
    {"nazi1_reaction8", Kind::Tone},
    {"nazi1_reaction9", Kind::Tone},
    {"nazi1_reaction10", Kind::Tone},
    {"nazi1_reaction11", Kind::Tone},
    {"nazi1_reaction12", Kind::Tone},
    {"nazi1_push1", Kind::Tone},
    {"nazi1_push2", Kind::Tone},
    {"nazi1_push3", Kind::Tone},
    {"nazi1_push4", Kind::Tone},
    {"terrorist_dies1", Kind::Sweep},
    {"terrorist_dies2", Kind::Sweep},
    {"terrorist_dies3", Kind::Sweep},
    {"terrorist_dies4", Kind::Sweep},
    {"terrorist_reaction1", Kind::Tone},
    {"terrorist_reaction2", Kind::Tone},
    {"terrorist_reaction3", Kind::Tone},
    {"terrorist_reaction4", Kind::Tone},
    {"terrorist_reaction5", Kind::Tone},
    {"terrorist_reaction6", Kind::Tone},
    {"terrorist_push1", Kind::Tone},
    {"terrorist_push2", Kind::Tone},
    {"russian1_dies1", Kind::Sweep},
    {"russian1_dies2", Kind::Sweep},
    {"russian1_dies3", Kind::Sweep},
    {"russian1_dies4", Kind::Sweep},
    {"russian1_dies5", Kind::Sweep},
    {"russian1_dies6", Kind::Sweep},
    {"russian1_dies7", Kind::Sweep},
    {"russian1_reaction1", Kind::Tone},
    {"russian1_reaction2", Kind::Tone},
    {"russian1_reaction3", Kind::Tone},
    {"russian1_reaction4", Kind::Tone},
    {"russian1_reaction5", Kind::Tone},
    {"russian1_reaction6", Kind::Tone},
    {"russian1_reaction7", Kind::Tone},
    {"russian1_reaction8", Kind::Tone},
    {"russian1_reaction9", Kind::Tone},
    {"russian1_reaction10", Kind::Tone},
    {"russian1_reaction11", Kind::Tone},
    {"russian1_reaction12", Kind::Tone},
    {"russian1_push1", Kind::Tone},
    {"russian1_push2", Kind::Tone},
    {"russian1_push3", Kind::Tone},
    {"russian1_push4", Kind::Tone},
    {"referee_dies1", Kind::Sweep},
    {"referee_dies2", Kind::Sweep},
    {"referee_dies3", Kind::Sweep},
    {"whistle1", Kind::Tone},
    {"whistle2", Kind::Tone},
    {"whistle3", Kind::Tone},
    {"whistle_gameEnds1", Kind::Tone},
};

// Low byte first, as WAV requires. Masking also stores negative samples correctly in two's
// complement: -2 becomes FE FF.
void put16(std::string& s, int v) {
    s += char(v & 0xff);
    s += char((v >> 8) & 0xff);
}

// Low half first: 22050 is 0x5622 and is written as 22 56 00 00.
void put32(std::string& s, uint32_t v) {
    put16(s, int(v & 0xffff));
    put16(s, int(v >> 16));
}

std::string wav(const std::vector<float>& samples) {
    std::string s = "RIFF";
    // RIFF counts the bytes after this field: 4 for "WAVE", 24 for the format chunk and 8 for the
    // data chunk's header make 36, plus two for each sample.
    put32(s, uint32_t(36 + samples.size() * 2));
    s += "WAVEfmt ";
    put32(s, 16);
    put16(s, 1);  // PCM
    put16(s, 1);  // mono
    put32(s, kRate);
    // Bytes per second, then bytes per sample frame, then bits per sample. All three follow from
    // 16-bit mono and must change together.
    put32(s, kRate * 2);
    put16(s, 2);
    put16(s, 16);
    s += "data";
    put32(s, uint32_t(samples.size() * 2));
    // The clamp comes before the conversion because put16 keeps only the low 16 bits: an unclamped
    // 1.5 would give 48000 and be read back as -17536.
    for (float v : samples) put16(s, int(std::lround(std::clamp(v, -1.0f, 1.0f) * 32000)));
    return s;
}

// Attack and release of a few milliseconds, so every sound starts and ends at silence.
float envelope(size_t i, size_t n) {
    // 22050 / 200 gives ramps of 110 samples, about 5 ms. The n / 4 limit keeps the two ramps of a
    // very short sound from overlapping; below four samples it is 0, and neither division is
    // reached.
    const size_t edge = std::min<size_t>(n / 4, kRate / 200);
    if (i < edge) return float(i) / edge;
    if (i + edge >= n) return float(n - 1 - i) / edge;
    return 1.0f - 0.5f * float(i) / n;
}

// `pitch` is in hertz, and `seed` affects only Noise. The same arguments give the same samples, as
// there is no outside source of randomness.
std::vector<float> effect(Kind kind, double pitch, uint32_t seed) {
    const size_t n = size_t(kRate * (kind == Kind::Noise ? 0.25 : 0.18));
    std::vector<float> out(n);
    // Unsigned arithmetic wraps by definition, and the multiplier is odd, so different seeds start
    // the generator from different values.
    uint32_t noise = seed * 2654435761u + 1;
    double phase = 0;
    for (size_t i = 0; i < n; ++i) {
        const double t = double(i) / n;
        double v = 0;
        switch (kind) {
        case Kind::Tone:
            phase += 2 * kPi * pitch / kRate;
            v = std::sin(phase);
            break;
        case Kind::Sweep:
            // The frequency falls steadily from `pitch` to almost half of it, an octave lower.
            // Adding up the phase step by step keeps the wave continuous while its frequency
            // changes.
            phase += 2 * kPi * pitch * (1.0 - 0.5 * t) / kRate;
            v = std::sin(phase);
            break;
        case Kind::Noise:
            noise = noise * 1664525u + 1013904223u;
            phase += 2 * kPi * pitch / kRate;
            // The top 24 bits are scaled to the range from -1 up to, but not including, 1; the low
            // bits of such a generator repeat too soon to be useful. The noise part fades out
            // linearly over a steady sine, and the weights 0.6 and 0.4 keep the sum within 1.
            v = 0.6 * (double(noise >> 8) / double(1u << 24) * 2 - 1) * (1 - t) + 0.4 * std::sin(phase);
            break;
        // Listed to complete the switch; writeSounds sends music rows to `music` instead.
        case Kind::Music:
            break;
        }
        out[i] = float(0.7 * v) * envelope(i, n);
    }
    return out;
}

// Sixteen eighth notes at 120 beats a minute, four seconds; every note fades out before the next,
// so the track loops without a click.
std::vector<float> music(const int (&notes)[16], double root) {
    // Integer division gives 5512 samples, so a track has 88192, a fraction of a millisecond under
    // four seconds.
    const size_t noteLength = kRate / 4;
    std::vector<float> out(noteLength * 16);
    for (int k = 0; k < 16; ++k) {
        // Notes are semitones above `root`, so 12 doubles the frequency. The bass lies an octave
        // lower and holds the first note of each group of four: for k = 6 it uses notes[4].
        const double f = root * std::pow(2.0, notes[k] / 12.0),
                     bass = root / 2 * std::pow(2.0, notes[k - k % 4] / 12.0);
        for (size_t i = 0; i < noteLength; ++i) {
            // Time restarts with each note, so both sines begin at zero whatever the previous
            // note's phase was.
            const double t = double(i) / kRate;
            // The weights add up to 0.7, the same ceiling that `effect` applies.
            const double v = 0.45 * std::sin(2 * kPi * f * t) + 0.25 * std::sin(2 * kPi * bass * t);
            out[k * noteLength + i] = float(v) * envelope(i, noteLength);
        }
    }
    return out;
}

}  // namespace

// The folder has to exist before any file is written; if it can't be created, `out.ok` is cleared
// and nothing is added to the manifest.
void writeSounds(Output& out) {
    // Joined without a separator, so `out.common` has to bring its own trailing slash.
    const std::string dir = out.common + "sounds/";
    if (!createFolder(dir)) {
        out.ok = false;
        return;
    }
    static const int kMenu[16] = {0, 4, 7, 12, 7, 4, 0, 4, 5, 9, 12, 9, 7, 11, 14, 11};
    static const int kMatch[16] = {0, 0, 7, 7, 3, 3, 10, 10, 5, 5, 12, 12, 7, 7, 3, 2};
    static const int kScore[16] = {12, 7, 4, 0, 12, 7, 4, 0, 14, 11, 7, 2, 12, 7, 4, 0};
    // Counts effects only, so music rows use up no pitch: kick_ball1 follows 15 effects and three
    // tracks, gets index 15 and sounds at about 231 Hz. The last effect, index 84, reaches about
    // 1697 Hz, far below half the sample rate.
    int effectIndex = 0;
    for (const Sound& s : kSounds) {
        std::vector<float> samples;
        if (s.kind == Kind::Music) {
            // A std::string makes the comparisons below compare text, not pointers. Any music name
            // other than the two tested gets the kMatch tune.
            const std::string name = s.name;
            samples = name == "main_menu" ? music(kMenu, 261.63)
                                          : (name == "score_screen" ? music(kScore, 329.63) : music(kMatch, 220.0));
        } else {
            // Quarter-tone steps from 150 Hz: every effect has a pitch of its own.
            samples = effect(s.kind, 150.0 * std::pow(2.0, effectIndex / 24.0), uint32_t(effectIndex + 1));
            ++effectIndex;
        }
        // The manifest takes this path relative to `out.common`, while the file itself is written
        // under the full path.
        const std::string file = std::string("sounds/") + s.name + ".wav";
        out.text(out.common + file, wav(samples));
        out.manifest.add("file", file);
    }
}

}  // namespace resources
