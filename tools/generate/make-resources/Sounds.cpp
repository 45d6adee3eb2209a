// The sound table's files, made from the game's own sound rows: each row's files are synthesised as
// the event the row names (whistles, crowd, shots, voices, music...), levelled by their measured
// loudness, and written as 16-bit mono WAV at 22050 Hz. The row's gain then sets the mix.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>
#include <string>

#include "Instruments.h"
#include "Music.h"
#include "Output.h"
#include "Synth.h"
#include "Voice.h"
#include "game/sound/SoundRows.h"

namespace resources {
namespace {

using namespace synth;
using BQ = Biquad::Type;

constexpr double kEventLoudness = -14;  // LUFS, an event's loudest 400 ms
constexpr double kLoopLoudness = -16;   // LUFS, integrated

// One blast of a pea whistle: the pea's trill shakes the tone's pitch and strength.
void whistleBlast(Samples& out, double start, double seconds, double hz, uint32_t seed) {
    Noise noise(seed);
    Biquad breath(BQ::BandPass, hz, 4);
    const double trill = 27 + noise.range(0, 6);
    double phase = 0;
    const size_t from = samplesOf(start), n = samplesOf(seconds);
    if (out.size() < from + n) out.resize(from + n);
    for (size_t i = 0; i < n; ++i) {
        const double t = double(i) / kRate;
        const double pea = std::sin(2 * kPi * trill * t);
        const double f = hz * (1 - 0.03 * std::exp(-t / 0.03)) * (1 + 0.025 * pea);
        phase += f / kRate;
        const double tone = std::sin(2 * kPi * phase) + 0.06 * std::sin(4 * kPi * phase);
        const double v = (0.7 + 0.3 * pea) * tone + 0.25 * breath(noise.white());
        out[from + i] += float(v * window(t, seconds, 0.015, 0.04));
    }
}

// The referee's three calls, each its own: a foul is one sharp blast (its two variants alike), a card
// a short blast and a long, lower one, the match's end two short blasts and a long one.
Samples whistle(int variant) {
    Samples s;
    switch (variant) {
    case 1:
        whistleBlast(s, 0, 0.42, 3000, 1);
        break;
    case 2:
        whistleBlast(s, 0, 0.38, 3080, 2);
        break;
    case 3:
        whistleBlast(s, 0, 0.14, 2600, 4);
        whistleBlast(s, 0.24, 0.8, 2600, 3);
        break;
    default:
        whistleBlast(s, 0, 0.32, 3000, 5);
        whistleBlast(s, 0.47, 0.32, 3000, 6);
        whistleBlast(s, 0.94, 1.15, 3000, 7);
        break;
    }
    return s;
}

// Many voices rising into a cheer over a roar and clapping.
Samples crowd() {
    const double length = 2.8;
    Samples out(samplesOf(length));
    Noise noise(404);
    const Vowel kVowels[] = {Vowel::A, Vowel::O, Vowel::E, Vowel::Ae, Vowel::U};
    for (int v = 0; v < 60; ++v) {
        VoiceSpec spec;
        const double start = noise.range(0, 0.5);
        spec.seconds = noise.range(1.2, length - start - 0.05);
        const double f0 = v % 3 == 0 ? noise.range(200, 330) : noise.range(105, 190);
        spec.pitch = {f0 * 0.85, f0 * 1.2, f0 * 1.25, f0 * 1.05};
        spec.vowels = {kVowels[noise.next() % 5], kVowels[noise.next() % 5], Vowel::A};
        spec.formantScale = v % 3 == 0 ? 1.15 : noise.range(0.92, 1.05);
        spec.breath = 0.35;
        spec.vibrato = 0.02;
        spec.attack = 0.15;
        spec.release = 0.4;
        spec.seed = uint32_t(1000 + v);
        mix(out, voice(spec), samplesOf(start), noise.range(0.4, 1.0));
    }
    Biquad roarBand(BQ::BandPass, 700, 0.6), clapBand(BQ::BandPass, 1500, 1.0);
    std::vector<double> claps;
    for (int c = 0; c < 70; ++c) claps.push_back(noise.range(0.35, length - 0.3));
    std::sort(claps.begin(), claps.end());
    size_t nextClap = 0;
    double clapEnv = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = double(i) / kRate;
        while (nextClap < claps.size() && claps[nextClap] <= t) {
            clapEnv = 1;
            ++nextClap;
        }
        clapEnv *= 0.9985;
        const double roar = 0.35 * roarBand(noise.white()) + 0.5 * clapEnv * clapBand(noise.white());
        out[i] += float(roar);
        // The swell: up to the goal's peak, held, then dying away.
        const double swell = t < 1.0 ? 0.35 + 0.65 * t : (t < 1.8 ? 1.0 : std::max(0.0, 1 - (t - 1.8) / 1.0));
        out[i] *= float(swell * window(t, length, 0.05, 0.3));
    }
    return out;
}

Samples explosion() {
    const double length = 1.6;
    Samples out(samplesOf(length));
    Noise noise(23);
    Biquad low1(BQ::LowPass, 140, 0.7), low2(BQ::LowPass, 140, 0.7), tail, crack(BQ::HighPass, 1200, 0.7);
    Biquad debris(BQ::BandPass, 2200, 3);
    double phase = 0, debrisEnv = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = double(i) / kRate;
        phase += (32 + 60 * std::exp(-t / 0.25)) / kRate;
        const double boom = std::sin(2 * kPi * phase) * decay(t, 0.004, 0.45);
        const double rumble = 3.5 * low2(low1(noise.white())) * decay(t, 0.01, 0.55);
        if (i % 32 == 0) tail.set(BQ::LowPass, 300 + 2500 * std::exp(-t / 0.2), 0.7);
        // The upper body a small speaker still gives: the blast's crack, its hiss and falling debris.
        const double hiss = 0.9 * tail(noise.white()) * decay(t, 0.002, 0.35);
        const double snap = 2.2 * crack(noise.white()) * decay(t, 0.001, 0.06);
        if (t > 0.12 && t < 1.2 && noise.next() % 500 == 0) debrisEnv = noise.range(0.4, 1);
        debrisEnv *= 0.997;
        const double bits = 1.6 * debrisEnv * debris(noise.white());
        out[i] = float((boom + rumble + hiss + snap + bits) * window(t, length, 0.001, 0.25));
    }
    return out;
}

struct GunVoice {
    double body, tailTau, length, boom, crackHz, crack;
};

// A crack, the gun's body ringing, a low thump and the room's tail; the tank's the deepest and longest.
// The crack leads: it is what says "shot" through any speaker.
Samples shot(const GunVoice& g, uint32_t seed) {
    Samples out(samplesOf(g.length));
    Noise noise(seed);
    Biquad crack(BQ::HighPass, g.crackHz, 0.7), body(BQ::BandPass, g.body, 3), tail(BQ::LowPass, 1400, 0.7);
    double phase = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = double(i) / kRate;
        const double n = noise.white();
        phase += g.boom * (1 + std::exp(-t / 0.01)) / kRate;
        const double v = g.crack * crack(n) * decay(t, 0.0005, 0.018) + 1.6 * body(n) * decay(t, 0.001, 0.03) +
                         0.8 * std::sin(2 * kPi * phase) * decay(t, 0.001, 0.05 + g.tailTau * 0.3) +
                         0.35 * tail(n) * decay(t, 0.003, g.tailTau);
        out[i] = float(v * window(t, g.length, 0.0005, 0.05));
    }
    return out;
}

Samples tankShot() {
    Samples out = shot({500, 0.45, 1.4, 55, 700, 1.8}, 12);
    // The recoil's clank a moment later.
    Samples clank(samplesOf(0.3));
    Noise noise(121);
    Biquad r1(BQ::BandPass, 420, 25), r2(BQ::BandPass, 1130, 25);
    for (size_t i = 0; i < clank.size(); ++i) {
        const double t = double(i) / kRate, n = noise.white() * decay(t, 0.0005, 0.004);
        clank[i] = float((r1(n) + r2(n)) * 6 * decay(t, 0.001, 0.08));
    }
    mix(out, clank, samplesOf(0.22), 0.5);
    return out;
}

// Engine harmonics, a slow surge and tread clatter, all whole cycles of the 2 s loop.
Samples tankRolling() {
    Samples out(samplesOf(2.0));
    Noise noise(21);
    Samples rumble(out.size());
    for (float& v : rumble) v = float(noise.white());
    Biquad rumbleLow(BQ::LowPass, 110, 0.8);
    filterLooped(rumble, rumbleLow);
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = double(i) / kRate;
        // A buzzing engine: its harmonics fall slowly, so it is heard above its fundamental.
        double engine = 0;
        for (int k = 1; k <= 40; ++k) engine += std::sin(2 * kPi * 32 * k * t + k * 1.7) / std::pow(k, 0.8);
        const double surge = 1 + 0.2 * std::sin(2 * kPi * 4 * t);
        out[i] = float(0.35 * engine * surge + 2.5 * rumble[i]);
    }
    // The treads' links, clanking eight times a second.
    for (int c = 0; c < 16; ++c) {
        Samples clank(samplesOf(0.06));
        Biquad r1(BQ::BandPass, 650 + 40 * (c % 3), 8), r2(BQ::BandPass, 1700, 6), r3(BQ::BandPass, 2900, 5);
        for (size_t i = 0; i < clank.size(); ++i) {
            const double t = double(i) / kRate, n = noise.white();
            clank[i] = float((r1(n) + 0.8 * r2(n) + 0.6 * r3(n)) * decay(t, 0.001, 0.015));
        }
        mixWrapped(out, clank, samplesOf(c * 0.125), 3 * noise.range(0.8, 1.6));
    }
    return out;
}

Samples driveOver() {
    Samples out(samplesOf(0.9));
    Noise noise(8);
    Biquad crunch(BQ::BandPass, 1600, 1.5), low(BQ::LowPass, 200, 0.7);
    double phase = 0, crunchEnv = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = double(i) / kRate;
        if (t < 0.45 && noise.next() % 500 == 0) crunchEnv = noise.range(0.5, 1);
        crunchEnv *= 0.996;
        phase += (45 + 30 * std::exp(-t / 0.1)) / kRate;
        const double v = std::sin(2 * kPi * phase) * decay(t, 0.005, 0.2) + 3.0 * crunchEnv * crunch(noise.white()) +
                         1.5 * low(noise.white()) * decay(t, 0.01, 0.25);
        out[i] = float(v * window(t, 0.9, 0.002, 0.2));
    }
    return out;
}

// A thump with a falling pitch, the leather's slap and the contact's click on top: the slap and the
// click are what a small speaker plays of it.
Samples thump(double from, double to, double tau, double slapHz, double seconds, uint32_t seed) {
    Samples out(samplesOf(seconds));
    Noise noise(seed);
    Biquad slap(BQ::BandPass, slapHz, 1.2), click(BQ::HighPass, 3000, 0.7);
    double phase = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = double(i) / kRate;
        phase += (to + (from - to) * std::exp(-t / 0.02)) / kRate;
        const double n = noise.white();
        const double v = std::sin(2 * kPi * phase) * decay(t, 0.002, tau) + 2.2 * slap(n) * decay(t, 0.0005, 0.02) +
                         0.9 * click(n) * decay(t, 0.0002, 0.003);
        out[i] = float(v * window(t, seconds, 0.0005, 0.03));
    }
    return out;
}

Samples kick(int variant) {
    switch (variant) {
    case 1:
        return thump(170, 75, 0.06, 1700, 0.25, 191);
    case 2:
        return thump(240, 95, 0.045, 2000, 0.22, 192);
    default:
        return thump(135, 55, 0.08, 1400, 0.3, 193);
    }
}

Samples impactFoul() {
    Samples out = thump(110, 50, 0.09, 900, 0.5, 6);
    mix(out, thump(80, 40, 0.07, 600, 0.3, 61), samplesOf(0.14), 0.5);  // the body meets the ground
    // The clothes' slap and the turf's scuff as it lands.
    Samples scuff(samplesOf(0.3));
    Noise noise(62);
    Biquad cloth(BQ::BandPass, 1300, 0.9), grit(BQ::BandPass, 3200, 1.5);
    for (size_t i = 0; i < scuff.size(); ++i) {
        const double t = double(i) / kRate, n = noise.white();
        scuff[i] = float(1.4 * cloth(n) * decay(t, 0.001, 0.035) + 0.8 * grit(n) * decay(t, 0.01, 0.08));
    }
    mix(out, scuff, samplesOf(0.13), 1.0);
    return out;
}

Samples impactBullet() {
    Samples out = thump(150, 90, 0.035, 2400, 0.35, 9);
    Samples zing(samplesOf(0.18));
    double phase = 0;
    for (size_t i = 0; i < zing.size(); ++i) {
        const double t = double(i) / kRate;
        phase += (2000 + 1500 * std::exp(-t / 0.05)) / kRate;
        zing[i] = float(std::sin(2 * kPi * phase) * decay(t, 0.002, 0.04));
    }
    mix(out, zing, samplesOf(0.01), 0.2);
    return out;
}

// A short metallic click: a burst ringing a few stiff modes.
Samples metal(std::initializer_list<double> modes, double tau, uint32_t seed) {
    Samples out(samplesOf(tau * 6));
    Noise noise(seed);
    std::vector<Biquad> rings;
    for (double m : modes) rings.emplace_back(BQ::BandPass, m, 30);
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = double(i) / kRate, n = noise.white() * decay(t, 0.0003, 0.002);
        double v = 0;
        for (Biquad& r : rings) v += r(n);
        out[i] = float(v * 8 * decay(t, 0.0005, tau) + 0.3 * n);
    }
    return out;
}

Samples collectGun() {
    Samples out(samplesOf(0.5));
    mix(out, metal({2700, 4100, 5300}, 0.03, 101), 0, 1.0);
    mix(out, metal({1900, 3300, 4700}, 0.04, 102), samplesOf(0.17), 1.2);
    return out;
}

// A rising sparkle of four notes.
Samples collectBooster() {
    Samples out(samplesOf(0.7));
    const int notes[] = {84, 88, 91, 96};
    for (int k = 0; k < 4; ++k) {
        Samples note(samplesOf(0.35));
        const double hz = midiHz(notes[k]);
        for (size_t i = 0; i < note.size(); ++i) {
            const double t = double(i) / kRate;
            note[i] = float((std::sin(2 * kPi * hz * t) + 0.2 * std::sin(6 * kPi * hz * t)) * decay(t, 0.003, 0.09));
        }
        mix(out, note, samplesOf(k * 0.07), 0.6);
    }
    return out;
}

// Something dropped: it falls, bounces twice and lies still.
Samples dropItem() {
    Samples out(samplesOf(0.55));
    const double at[] = {0, 0.15, 0.26}, gain[] = {1.0, 0.55, 0.3};
    for (int k = 0; k < 3; ++k) {
        mix(out, metal({1150, 2350, 3450}, 0.05, uint32_t(20 + k)), samplesOf(at[k]), gain[k]);
        mix(out, thump(130, 70, 0.03, 800, 0.1, uint32_t(30 + k)), samplesOf(at[k]), 0.6 * gain[k]);
    }
    return out;
}

// Eight steps of a run, evenly spaced, so the file loops.
Samples footsteps() {
    Samples out(samplesOf(1.2));
    for (int k = 0; k < 8; ++k) {
        Samples step = thump(k % 2 ? 120 : 105, 60, 0.02, k % 2 ? 1700 : 1400, 0.1, uint32_t(50 + k));
        mixWrapped(out, step, samplesOf(k * 0.15), k % 2 ? 0.85 : 1.0);
    }
    return out;
}

// A soft sine chime over the given notes, for the menus.
Samples chime(std::initializer_list<int> notes, double spacing, double tau) {
    Samples out;
    int k = 0;
    for (int note : notes) {
        Samples n(samplesOf(tau * 5));
        const double hz = midiHz(note);
        for (size_t i = 0; i < n.size(); ++i) {
            const double t = double(i) / kRate;
            n[i] = float((std::sin(2 * kPi * hz * t) + 0.1 * std::sin(6 * kPi * hz * t)) * decay(t, 0.006, tau));
        }
        mix(out, n, samplesOf(k++ * spacing), 1.0);
    }
    return out;
}

// The teams' voices: a pitch, a throat and a colour of their own, so the sides are told apart.
struct Team {
    double pitch, throat, breath;
    Vowel open, close;
    BQ colourType;
    double colourHz, colourQ, colourDb;
};

const Team kNazi{122, 1.0, 0.08, Vowel::A, Vowel::O, BQ::Peak, 2600, 1.2, 6};        // hard, bright
const Team kTerrorist{165, 1.1, 0.15, Vowel::Ae, Vowel::E, BQ::Peak, 1300, 1.5, 7};  // higher, nasal
const Team kRussian{95, 0.9, 0.1, Vowel::O, Vowel::U, BQ::LowPass, 2300, 0.7, 0};    // deep, dark
const Team kReferee{140, 1.0, 0.12, Vowel::O, Vowel::Uh, BQ::Peak, 1800, 1.0, 3};

enum class Cry { Dies, Reaction, Push };

Samples cry(const Team& team, Cry kind, int variant, uint32_t seed) {
    Noise noise(seed);
    VoiceSpec spec;
    spec.seed = seed;
    spec.formantScale = team.throat * noise.range(0.96, 1.04);
    spec.breath = team.breath;
    const double f0 = team.pitch * noise.range(0.92, 1.08);
    switch (kind) {
    case Cry::Dies:
        spec.seconds = noise.range(0.75, 1.05);
        spec.pitch = {f0 * 1.3, f0 * 1.45, f0 * 1.15, f0 * 0.8, f0 * 0.6};
        spec.vowels = variant % 2 ? std::vector<Vowel>{team.open, Vowel::A, team.close, Vowel::U}
                                  : std::vector<Vowel>{Vowel::Ae, team.open, Vowel::Uh};
        spec.growl = noise.range(0.3, 0.6);
        spec.vibrato = 0.02;
        spec.release = 0.3;
        break;
    case Cry::Reaction: {
        spec.seconds = noise.range(0.42, 0.6);
        switch (variant % 4) {
        case 0:
            spec.pitch = {f0 * 1.3, f0 * 0.9}, spec.vowels = {Vowel::U, Vowel::Uh};
            break;  // oof
        case 1:
            spec.pitch = {f0 * 1.1, f0 * 1.4, f0 * 1.2}, spec.vowels = {Vowel::E, Vowel::I};
            break;  // hey
        case 2:
            spec.pitch = {f0, f0 * 0.85}, spec.vowels = {Vowel::Uh, team.close}, spec.growl = 0.3;
            break;  // ugh
        default:
            spec.pitch = {f0, f0 * 1.35, f0 * 1.1}, spec.vowels = {Vowel::U, Vowel::O, team.open};
            break;  // whoa
        }
        spec.release = 0.15;
        break;
    }
    case Cry::Push:
        spec.seconds = noise.range(0.38, 0.48);
        spec.breathOnset = 0.05;
        spec.pitch = {f0 * 1.05, f0 * 1.2, f0};
        spec.vowels = {Vowel::Uh, team.open};
        spec.growl = 0.2;
        spec.attack = 0.01;
        break;
    }
    Samples out = voice(spec);
    Biquad colour(team.colourType, team.colourHz, team.colourQ, team.colourDb);
    for (float& v : out) v = float(colour(v));
    return out;
}

Samples teamCry(SoundID id, int variant) {
    const uint32_t seed = uint32_t(id) * 100 + uint32_t(variant);
    switch (id) {
    case SOUND_NAZI1_DIES:
        return cry(kNazi, Cry::Dies, variant, seed);
    case SOUND_NAZI1_REACTION:
        return cry(kNazi, Cry::Reaction, variant, seed);
    case SOUND_NAZI1_PUSH:
        return cry(kNazi, Cry::Push, variant, seed);
    case SOUND_TERRORIST_DIES:
        return cry(kTerrorist, Cry::Dies, variant, seed);
    case SOUND_TERRORIST_REACTION:
        return cry(kTerrorist, Cry::Reaction, variant, seed);
    case SOUND_TERRORIST_PUSH:
        return cry(kTerrorist, Cry::Push, variant, seed);
    case SOUND_RUSSIAN1_DIES:
        return cry(kRussian, Cry::Dies, variant, seed);
    case SOUND_RUSSIAN1_REACTION:
        return cry(kRussian, Cry::Reaction, variant, seed);
    case SOUND_RUSSIAN1_PUSH:
        return cry(kRussian, Cry::Push, variant, seed);
    default:
        return cry(kReferee, Cry::Dies, variant, seed);
    }
}

// The file of a row's variant (numbered as the row's files are). Every file is levelled here by its
// loudness as heard, an event to kEventLoudness, the loop to kLoopLoudness; the rows' gains do the
// mixing.
Samples make(const SoundRow& row, int number) {
    Samples s;
    switch (row.id) {
    case SOUND_DROP_ITEM:
        s = dropItem();
        break;
    case SOUND_COLLECT_BOOSTER:
        s = collectBooster();
        break;
    case SOUND_AUDIENCE_GOAL:
        s = crowd();
        break;
    case SOUND_PLAYER_RUNNING:
        s = footsteps();
        break;
    case SOUND_IMPACT_FOUL:
        s = impactFoul();
        break;
    case SOUND_TANK_DRIVE_OVER:
        s = driveOver();
        break;
    case SOUND_IMPACT_BULLET:
        s = impactBullet();
        break;
    case SOUND_COLLECT_GUN:
        s = collectGun();
        break;
    case SOUND_SHOT_GUN: {
        // One pistol: its shots differ as shots of one gun do, a little in pitch and ring.
        const double detune = 1 + 0.03 * (number - 2);
        s = shot({1500 * detune, 0.08, 0.35, 190 * detune, 2800, 3.0}, uint32_t(110 + number));
        break;
    }
    case SOUND_TANK_SHOT:
        s = tankShot();
        break;
    case SOUND_UI_MENU_CONFIRM:
        s = chime({81, 88}, 0.06, 0.045);
        break;
    case SOUND_UI_MOVE_MARKER:
        s = chime({84}, 0, 0.045);
        break;
    case SOUND_UI_MENU_ESCAPE:
        s = chime({86, 79}, 0.06, 0.045);
        break;
    case SOUND_MUSIC_MAIN_MENU:
        return menuMusic();
    case SOUND_MUSIC_MATCH:
        return matchMusic();
    case SOUND_MUSIC_SCORE_SCREEN:
        return scoreMusic();
    case SOUND_KICK_BALL:
    case SOUND_BALL_JUMP:
    case SOUND_BALL_WALL:
        s = kick(number);
        break;
    case SOUND_TANK_ROLLING:
        s = tankRolling();
        break;
    case SOUND_EXPLOSION:
        s = explosion();
        break;
    case SOUND_WHISTLE:
    case SOUND_WHISTLE3:
        s = whistle(number);
        break;
    case SOUND_WHISTLE_GAME_ENDS:
        s = whistle(0);
        break;
    default:
        s = teamCry(row.id, number);
        break;
    }
    levelLoudness(s, row.kind == SoundKind::Loop ? kLoopLoudness : kEventLoudness, row.kind == SoundKind::Loop);
    return s;
}

}  // namespace

void writeSounds(Output& out) {
    const std::string dir = out.common + "sounds/";
    if (!createFolder(dir)) {
        out.ok = false;
        return;
    }
    // A file that stands in two rows is made once, for the first.
    std::set<std::string> written;
    for (const SoundRow& row : kSoundRows) {
        for (int v = 0; v < row.count; ++v) {
            const std::string file = row.file(v);
            if (!written.insert(file).second) continue;
            out.text(out.common + file, wav(make(row, row.first + v)));
            out.manifest.add("file", file);
        }
    }
}

}  // namespace resources
