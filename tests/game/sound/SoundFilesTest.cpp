// The committed sound files, decoded as the game decodes them, against what their rows promise: each
// lasts as long as its event, none reaches full scale, the loops join without a jump, and the rows'
// gains mix them so that nine effects at once stay under full scale and the music under the effects.
#include <AL/al.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "game/sound/SoundModel.h"
#include "game/sound/SoundRows.h"
#include "tern/audio/TAAudioData.h"

namespace {

struct Measure {
    double seconds = 0, peak = 0, rms = 0, loudest = 0;  // full scale 1; loudest: its loudest 100 ms
    std::vector<float> samples;
};

class SoundFilesTest : public testing::Test {
protected:
    void SetUp() override {
        if (!std::ifstream(dir() + "sounds/drop_item.wav")) GTEST_SKIP() << "the game's resources are not in this tree";
    }
    static std::string dir() { return std::string(TERN_RESOURCES_DIR) + "common/"; }

    // Decoded once per file for the whole suite.
    static const Measure& measure(const std::string& file) {
        static std::map<std::string, Measure> cache;
        auto found = cache.find(file);
        if (found != cache.end()) return found->second;
        Measure m;
        int32_t size = 0, format = 0, rate = 0;
        void* data = TAGetOpenALAudioData(dir() + file, &size, &format, &rate);
        EXPECT_NE(data, nullptr) << file;
        EXPECT_EQ(format, AL_FORMAT_MONO16) << file;
        EXPECT_EQ(rate, 22050) << file;
        if (data && format == AL_FORMAT_MONO16 && rate > 0) {
            const auto* pcm = static_cast<const int16_t*>(data);
            m.samples.assign(pcm, pcm + size / 2);
            for (float& v : m.samples) v /= 32768.0f;
            m.seconds = double(m.samples.size()) / rate;
            const size_t span = std::min(m.samples.size(), size_t(rate / 10));
            double sum = 0, window = 0;
            for (size_t i = 0; i < m.samples.size(); ++i) {
                const double v = m.samples[i];
                m.peak = std::max(m.peak, std::fabs(v));
                sum += v * v;
                window += v * v;
                if (i >= span) window -= double(m.samples[i - span]) * m.samples[i - span];
                if (i + 1 >= span) m.loudest = std::max(m.loudest, std::sqrt(std::max(window, 0.0) / double(span)));
            }
            m.rms = m.samples.empty() ? 0 : std::sqrt(sum / double(m.samples.size()));
        }
        std::free(data);
        return cache[file] = std::move(m);
    }
};

const SoundRow& rowOf(SoundID id) {
    for (const SoundRow& row : kSoundRows) {
        if (row.id == id) return row;
    }
    std::abort();
}

bool isCry(SoundID id) { return id >= SOUND_NAZI1_DIES && id <= SOUND_REFEREE_DIES; }

}  // namespace

TEST_F(SoundFilesTest, EveryFileStaysUnderFullScale) {
    for (const SoundRow& row : kSoundRows) {
        for (int v = 0; v < row.count; ++v) {
            const Measure& m = measure(row.file(v));
            EXPECT_LE(m.peak, 0.99) << row.file(v);
            EXPECT_GT(m.rms, 0.01) << row.file(v) << " is all but silent";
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
        {SOUND_WHISTLE3, 0.25, 1.0},        {SOUND_WHISTLE_GAME_ENDS, 0.8, 3.0}, {SOUND_UI_MENU_CONFIRM, 0.03, 0.3},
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

// The worst case of the busiest moment: nine plays of the loudest effect, their peaks together,
// over the loudest track, at the model's volumes (effects under the effects volume, the music on
// its own channel).
TEST_F(SoundFilesTest, NineEffectsAndTheMusicStayUnderFullScale) {
    double loudestEffect = 0, loudestMusic = 0;
    for (const SoundRow& row : kSoundRows) {
        for (int v = 0; v < row.count; ++v) {
            const double peak = measure(row.file(v)).peak;
            if (row.kind == SoundKind::Music) {
                loudestMusic = std::max(loudestMusic, peak * std::min(1.0f, SoundModel::kMusicVolume * row.gain));
            } else {
                loudestEffect = std::max(loudestEffect, peak * row.gain);
            }
        }
    }
    EXPECT_LT(9 * SoundModel::kEffectsVolume * loudestEffect + loudestMusic, 1.0);
}

// The music stays under every sound that says something happened: its loudness at the mix (over
// the whole track) is well below each such effect's loudest moment, in the match and in the menus.
TEST_F(SoundFilesTest, TheMusicSitsUnderTheEffects) {
    struct Case {
        SoundID music;
        std::vector<SoundID> effects;
        double marginDb;
    };
    const std::vector<Case> cases = {
        {SOUND_MUSIC_MATCH,
         {SOUND_AUDIENCE_GOAL, SOUND_SHOT_GUN, SOUND_EXPLOSION, SOUND_WHISTLE, SOUND_WHISTLE_GAME_ENDS,
          SOUND_IMPACT_FOUL, SOUND_BALL_JUMP, SOUND_NAZI1_DIES, SOUND_TERRORIST_REACTION, SOUND_RUSSIAN1_REACTION},
         10},
        {SOUND_MUSIC_MAIN_MENU, {SOUND_UI_MENU_CONFIRM, SOUND_UI_MENU_ESCAPE, SOUND_NAZI1_REACTION}, 6},
        {SOUND_MUSIC_SCORE_SCREEN, {SOUND_WHISTLE_GAME_ENDS}, 10},
    };
    for (const Case& c : cases) {
        const SoundRow& track = rowOf(c.music);
        const double music = measure(track.file(0)).rms * std::min(1.0f, SoundModel::kMusicVolume * track.gain);
        for (SoundID id : c.effects) {
            const SoundRow& row = rowOf(id);
            const double effect = measure(row.file(0)).loudest * row.gain * SoundModel::kEffectsVolume;
            EXPECT_GT(20 * std::log10(effect / music), c.marginDb) << row.file(0) << " over " << track.file(0);
        }
    }
}
