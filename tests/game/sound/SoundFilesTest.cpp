// The committed sound files, decoded as the game decodes them, against what docs/sounds.md says of
// them: each lasts as long as its event and stays under the ceiling, is levelled by its loudness as
// heard (BS.1770), the loops join without a jump, and the rows' gains make the mix: every effect
// of a match over the match's music, through a small speaker too, the whistle under the crowd and an
// explosion, the chimes over the menus' music, and sounds that mean different things apart.
#include <AL/al.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "game/sound/SoundRows.h"
#include "tern/audio/TAAudioData.h"
#include "tern/audio/TALoudness.h"

namespace {

constexpr int kRate = 22050;
constexpr double kPi = 3.14159265358979323846;

struct Measure {
    std::vector<float> samples;
    double seconds = 0, peak = 0;
    double loudness = 0;    // LUFS: an event's loudest 400 ms, a loop's or a track's integrated loudness
    double highPassed = 0;  // the same through a 200 Hz high-pass (a small speaker)
};

class SoundFilesTest : public testing::Test {
protected:
    void SetUp() override {
        if (!std::ifstream(dir() + "sounds/drop_item.wav")) GTEST_SKIP() << "the game's resources are not in this tree";
    }
    static std::string dir() { return std::string(TERN_RESOURCES_DIR) + "common/"; }

    // Decoded and measured once per file and kind for the whole suite.
    static const Measure& measure(const std::string& file, bool loop = false) {
        static std::map<std::pair<std::string, bool>, Measure> cache;
        auto found = cache.find({file, loop});
        if (found != cache.end()) return found->second;
        Measure m;
        int32_t size = 0, format = 0, rate = 0;
        void* data = TAGetOpenALAudioData(dir() + file, &size, &format, &rate);
        EXPECT_NE(data, nullptr) << file;
        EXPECT_EQ(format, AL_FORMAT_MONO16) << file;
        EXPECT_EQ(rate, kRate) << file;
        if (data && format == AL_FORMAT_MONO16 && rate == kRate) {
            const auto* pcm = static_cast<const int16_t*>(data);
            m.samples.assign(pcm, pcm + size / 2);
            for (float& v : m.samples) v /= 32768.0f;
            m.seconds = double(m.samples.size()) / rate;
            for (float v : m.samples) m.peak = std::max(m.peak, double(std::fabs(v)));
            m.loudness = loudnessOf(m.samples, loop);
            m.highPassed = loudnessOf(TALoudness::highPassed(m.samples, kRate, 200), loop);
        }
        std::free(data);
        return cache[{file, loop}] = std::move(m);
    }
    // A loop is heard round and round: its integrated loudness over at least 3 s of it.
    static double loudnessOf(const std::vector<float>& s, bool loop) {
        if (!loop) return TALoudness::measure(s, kRate).momentaryMax;
        std::vector<float> round;
        while (!s.empty() && round.size() < size_t(3 * kRate)) round.insert(round.end(), s.begin(), s.end());
        return TALoudness::measure(round, kRate).integrated;
    }
};

const SoundRow& rowOf(SoundID id) {
    for (const SoundRow& row : kSoundRows) {
        if (row.id == id) return row;
    }
    std::abort();
}

bool isChime(SoundID id) {
    return id == SOUND_UI_MENU_CONFIRM || id == SOUND_UI_MOVE_MARKER || id == SOUND_UI_MENU_ESCAPE;
}
bool isCry(SoundID id) { return id >= SOUND_NAZI1_DIES && id <= SOUND_REFEREE_DIES; }
bool isLoop(const SoundRow& row) { return row.kind != SoundKind::OneShot; }
double mixDb(const SoundRow& row) { return 20 * std::log10(double(mixGain(row))); }

// How loud the row's file plays in the mix, full range or through the high-pass.
struct Level {
    double full, high;
};
Level levelOf(const SoundRow& row, const Measure& m) { return {m.loudness + mixDb(row), m.highPassed + mixDb(row)}; }

// The band energies (24 bands from 100 Hz to 10 kHz, in dB under the sound's loudest, floored at
// -60 and scaled to [-1, 0]) of every 23 ms: what the ear tells sounds apart by.
std::vector<std::vector<double>> bands(const std::vector<float>& s) {
    const size_t n = 512;
    std::vector<std::vector<double>> frames;
    double loudest = 1e-20;
    for (size_t at = 0; at + n <= s.size(); at += n) {
        std::vector<double> energy(24, 1e-20);
        for (size_t k = 1; k < n / 2; ++k) {
            const double hz = double(k) * kRate / n;
            if (hz < 100 || hz >= 10000) continue;
            std::complex<double> sum = 0;
            for (size_t i = 0; i < n; ++i) {
                const double hann = 0.5 - 0.5 * std::cos(2 * kPi * double(i) / n);
                sum += hann * double(s[at + i]) * std::polar(1.0, -2 * kPi * double(k * i) / n);
            }
            energy[size_t(24 * std::log(hz / 100) / std::log(100.0))] += std::norm(sum);
        }
        for (double e : energy) loudest = std::max(loudest, e);
        frames.push_back(energy);
    }
    for (auto& frame : frames) {
        for (double& e : frame) e = std::max(-60.0, 10 * std::log10(e / loudest)) / 60;
    }
    return frames;
}

// 0 for the same sound, up to 1: the root mean square difference of the band energies, frame by
// frame, the shorter sound followed by silence.
double distance(const std::vector<float>& a, const std::vector<float>& b) {
    const auto fa = bands(a), fb = bands(b);
    const std::vector<double> silence(24, -1.0);
    double sum = 0;
    const size_t frames = std::max(fa.size(), fb.size());
    for (size_t f = 0; f < frames; ++f) {
        const auto& x = f < fa.size() ? fa[f] : silence;
        const auto& y = f < fb.size() ? fb[f] : silence;
        for (size_t k = 0; k < 24; ++k) sum += (x[k] - y[k]) * (x[k] - y[k]);
    }
    return std::sqrt(sum / double(frames * 24));
}

// The centre of the sound's power spectrum, in Hz.
double centroid(const std::vector<float>& s) {
    double weighted = 0, total = 0;
    for (const auto& frame : bands(s)) {
        for (size_t k = 0; k < 24; ++k) {
            const double hz = 100 * std::pow(100.0, (k + 0.5) / 24), power = std::pow(10.0, frame[k] * 6);
            weighted += hz * power;
            total += power;
        }
    }
    return weighted / total;
}

}  // namespace

TEST_F(SoundFilesTest, EveryFileStaysUnderTheCeiling) {
    for (const SoundRow& row : kSoundRows) {
        for (int v = 0; v < row.count; ++v) {
            const Measure& m = measure(row.file(v), isLoop(row));
            EXPECT_LE(m.peak, 0.9) << row.file(v) << ": over -1 dBFS";
        }
    }
}

TEST_F(SoundFilesTest, EachSoundLastsAsLongAsItsEvent) {
    struct Case {
        SoundID id;
        double atLeast, atMost;
    };
    std::vector<Case> cases = {
        {SOUND_MUSIC_MAIN_MENU, 30, 90},    {SOUND_MUSIC_MATCH, 63, 63},  // named for its length
        {SOUND_MUSIC_SCORE_SCREEN, 30, 90}, {SOUND_AUDIENCE_GOAL, 1.5, 3.5},     {SOUND_EXPLOSION, 0.8, 2.5},
        {SOUND_TANK_SHOT, 0.8, 2.5},        {SOUND_SHOT_GUN, 0.2, 0.8},          {SOUND_WHISTLE, 0.25, 1.0},
        {SOUND_WHISTLE3, 0.25, 1.2},        {SOUND_WHISTLE_GAME_ENDS, 0.8, 3.0}, {SOUND_UI_MENU_CONFIRM, 0.03, 0.3},
        {SOUND_UI_MOVE_MARKER, 0.03, 0.3},  {SOUND_UI_MENU_ESCAPE, 0.03, 0.3},
    };
    for (const SoundRow& row : kSoundRows) {
        if (isCry(row.id)) cases.push_back({row.id, 0.4, 1.5});
    }
    for (const Case& c : cases) {
        const SoundRow& row = rowOf(c.id);
        for (int v = 0; v < row.count; ++v) {
            const double seconds = measure(row.file(v)).seconds;
            EXPECT_GE(seconds + 1e-3, c.atLeast) << row.file(v);
            EXPECT_LE(seconds - 1e-3, c.atMost) << row.file(v);
        }
    }
}

// A loop's last sample runs into its first: the step there is no bigger than the file's own
// steps, which a click would be.
TEST_F(SoundFilesTest, LoopsJoinWithoutAJump) {
    std::vector<SoundID> loops = {SOUND_PLAYER_RUNNING};
    for (const SoundRow& row : kSoundRows) {
        if (row.kind != SoundKind::OneShot) loops.push_back(row.id);
    }
    for (SoundID id : loops) {
        const std::vector<float>& s = measure(rowOf(id).file(0)).samples;
        ASSERT_GT(s.size(), 2u) << id;
        std::vector<float> steps;
        for (size_t i = 1; i < s.size(); ++i) steps.push_back(std::fabs(s[i] - s[i - 1]));
        std::nth_element(steps.begin(), steps.begin() + steps.size() * 99 / 100, steps.end());
        const float usual = steps[steps.size() * 99 / 100];
        EXPECT_LE(std::fabs(s.front() - s.back()), usual) << id;
        // And the loop is not silence at its seam, which would be a gap in the loop.
        double seam = 0;
        for (size_t i = 0; i < 1000; ++i) seam += std::fabs(s[i]) + std::fabs(s[s.size() - 1 - i]);
        EXPECT_GT(seam / 2000, 0.002) << id;
    }
}

// Levelled by loudness as heard, not by RMS: an event's loudest 400 ms at -14 LUFS, a loop or a
// track at -16 integrated; a short hit whose peaks the ceiling holds may stay under, never far.
TEST_F(SoundFilesTest, EveryFileIsLevelledByItsLoudness) {
    for (const SoundRow& row : kSoundRows) {
        for (int v = 0; v < row.count; ++v) {
            const Measure& m = measure(row.file(v), isLoop(row));
            if (isLoop(row)) {
                EXPECT_NEAR(m.loudness, -16, 0.3) << row.file(v);
            } else {
                EXPECT_LE(m.loudness, -14 + 0.3) << row.file(v);
                EXPECT_GE(m.loudness, -22.5) << row.file(v);
                if (m.peak < 0.88) {
                    EXPECT_NEAR(m.loudness, -14, 0.3) << row.file(v) << ": under -14 with room to rise";
                }
            }
        }
    }
}

// The match's music is audible and every effect of a match stands at least 6 LU over it, full range
// and through a 200 Hz high-pass (a laptop's speaker): every row the match plays, every variant.
TEST_F(SoundFilesTest, EveryMatchEffectStandsOverTheMatchMusic) {
    const SoundRow& track = rowOf(SOUND_MUSIC_MATCH);
    const Level music = levelOf(track, measure(track.file(0), true));
    EXPECT_GT(music.full, -36) << "the match's music is audible";
    for (const SoundRow& row : kSoundRows) {
        if (row.kind == SoundKind::Music || isChime(row.id)) continue;
        for (int v = 0; v < row.count; ++v) {
            const Level effect = levelOf(row, measure(row.file(v), isLoop(row)));
            EXPECT_GE(effect.full - music.full, 6) << row.file(v) << " over the match music";
            EXPECT_GE(effect.high - music.high, 6) << row.file(v) << " over the match music, through the high-pass";
        }
    }
    // The result screen's music starts under the final whistle.
    const SoundRow& score = rowOf(SOUND_MUSIC_SCORE_SCREEN);
    const SoundRow& final = rowOf(SOUND_WHISTLE_GAME_ENDS);
    EXPECT_GE(levelOf(final, measure(final.file(0))).full - levelOf(score, measure(score.file(0), true)).full, 6);
}

// The chimes of the menus stand at least 6 LU over the menus' music.
TEST_F(SoundFilesTest, TheChimesStandOverTheMenuMusic) {
    const SoundRow& track = rowOf(SOUND_MUSIC_MAIN_MENU);
    const Level music = levelOf(track, measure(track.file(0), true));
    for (SoundID id : {SOUND_UI_MENU_CONFIRM, SOUND_UI_MOVE_MARKER, SOUND_UI_MENU_ESCAPE}) {
        const SoundRow& row = rowOf(id);
        EXPECT_GE(levelOf(row, measure(row.file(0))).full - music.full, 6) << row.file(0);
    }
}

// The referee calls often: his whistle is never louder than the goal's crowd or an explosion, and
// the crowd is the loudest sound of the game, so the goal is the loudest moment of its scramble.
TEST_F(SoundFilesTest, TheCrowdIsTheLoudestAndTheWhistleUnderItAndAnExplosion) {
    const auto loudest = [](SoundID id) {
        const SoundRow& row = rowOf(id);
        double out = -HUGE_VAL;
        for (int v = 0; v < row.count; ++v) out = std::max(out, levelOf(row, measure(row.file(v), isLoop(row))).full);
        return out;
    };
    const double crowd = loudest(SOUND_AUDIENCE_GOAL), explosion = loudest(SOUND_EXPLOSION);
    // At a normal game's level: a match integrating at about -23 LUFS peaks there.
    EXPECT_GE(crowd, -16);
    for (SoundID whistle : {SOUND_WHISTLE, SOUND_WHISTLE3, SOUND_WHISTLE_GAME_ENDS}) {
        EXPECT_LE(loudest(whistle), crowd) << whistle;
        EXPECT_LE(loudest(whistle), explosion) << whistle;
    }
    for (const SoundRow& row : kSoundRows) {
        if (row.id != SOUND_AUDIENCE_GOAL) {
            EXPECT_LE(loudest(row.id), crowd) << row.id;
        }
    }
}

// One effect at its peak over a track at its peak stays under full scale, each match effect over the
// match's music and each chime over the menus'.
TEST_F(SoundFilesTest, AnEffectOverItsMusicStaysUnderFullScale) {
    const auto peakOf = [](const SoundRow& row) {
        double out = 0;
        for (int v = 0; v < row.count; ++v) out = std::max(out, measure(row.file(v), isLoop(row)).peak * mixGain(row));
        return out;
    };
    const double matchMusic = peakOf(rowOf(SOUND_MUSIC_MATCH)), menuMusic = peakOf(rowOf(SOUND_MUSIC_MAIN_MENU));
    for (const SoundRow& row : kSoundRows) {
        if (row.kind == SoundKind::Music) continue;
        EXPECT_LT(peakOf(row) + (isChime(row.id) ? menuMusic : matchMusic), 1.0) << row.id;
    }
}

// Sounds that mean different things sound apart: the card's whistle is further from the foul's than
// the foul's two variants are from each other; the pistol's three shots are one gun, nearer each
// other than to the tank's shot, each with a crack a player hears.
TEST_F(SoundFilesTest, SoundsThatMeanDifferentThingsSoundApart) {
    const auto& foul1 = measure("sounds/whistle1.wav").samples;
    const auto& foul2 = measure("sounds/whistle2.wav").samples;
    const auto& card = measure("sounds/whistle3.wav").samples;
    const double foulVariants = distance(foul1, foul2);
    EXPECT_GT(distance(card, foul1), 2 * foulVariants);
    EXPECT_GT(distance(card, foul2), 2 * foulVariants);

    const auto& tank = measure("sounds/tank_shot1.wav").samples;
    const SoundRow& gun = rowOf(SOUND_SHOT_GUN);
    for (int a = 0; a < gun.count; ++a) {
        const auto& shot = measure(gun.file(a)).samples;
        EXPECT_GT(centroid(shot), 1000) << gun.file(a) << ": a thump, its crack buried";
        for (int b = a + 1; b < gun.count; ++b)
            EXPECT_LT(distance(shot, measure(gun.file(b)).samples), 0.5 * distance(shot, tank))
                << gun.file(a) << " and " << gun.file(b) << " are not one gun";
    }
}
