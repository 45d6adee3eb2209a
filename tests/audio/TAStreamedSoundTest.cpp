// The music stream on OpenAL Soft's loopback device, whose mix the test renders itself: what a stop
// leaves in the mix, sample by sample.
#include "tern/audio/TAStreamedSoundInternal.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <memory>
#include <vector>

#include "audio/AudioTestSupport.h"

namespace {

constexpr int kRate = 22050;
constexpr int kStep = kRate / 200;  // 5 ms of the mix between two looks of the stream thread

class Loopback {
public:
    Loopback() {
        auto open =
            reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
        _render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
        if (!open || !_render) return;
        _device = open(nullptr);
        const ALCint attributes[] = {
            ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT, ALC_FREQUENCY, kRate, 0};
        if (_device) context = alcCreateContext(_device, attributes);
    }
    ~Loopback() {
        if (context) alcDestroyContext(context);
        if (_device) alcCloseDevice(_device);
    }
    // The RMS of the next `frames` of the mix (left channel).
    double render(int frames) {
        std::vector<float> mix(static_cast<size_t>(frames) * 2);
        _render(_device, mix.data(), frames);
        double sum = 0;
        for (int i = 0; i < frames; ++i) sum += double(mix[size_t(i) * 2]) * mix[size_t(i) * 2];
        return std::sqrt(sum / frames);
    }
    ALCcontext* context = nullptr;

private:
    ALCdevice* _device = nullptr;
    LPALCRENDERSAMPLESSOFT _render = nullptr;
};

// The mix's level in each 5 ms from now for `seconds`, the stream thread looking between steps.
std::vector<double> levels(Loopback& loopback, TAStreamedSound* sound, double seconds) {
    std::vector<double> out;
    for (int i = 0; i < int(seconds * kRate / kStep); ++i) {
        out.push_back(loopback.render(kStep));
        sound->waitForService();
    }
    return out;
}

}  // namespace

// Music that stops (the match paused, a screen changed) fades out over 150 ms of its own sound rather
// than being cut; so does a track its owner lets go of for another.
TEST(TAStreamedSound, AStoppedTrackFadesOutInsteadOfBeingCut) {
    tern::test::TempFolder folder;
    ASSERT_TRUE(tern::test::writeTone(folder.file("tone.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, kRate, 2.0));
    for (bool released : {false, true}) {
        SCOPED_TRACE(released ? "let go of" : "stopped");
        Loopback loopback;
        ASSERT_NE(loopback.context, nullptr) << "OpenAL Soft's loopback device";
        std::unique_ptr<TAStreamedSound> sound = TAStreamedSound::openFile(folder.file("tone.wav"), loopback.context);
        ASSERT_NE(sound, nullptr);
        TAStreamedSound* raw = sound.get();
        sound->setLooping(true);
        ASSERT_TRUE(sound->play());
        const std::vector<double> before = levels(loopback, raw, 0.3);
        const double playing = before.back();
        ASSERT_GT(playing, 0.1);
        ASSERT_TRUE(sound->stop());
        EXPECT_FALSE(sound->isPlaying());
        if (released) TAStreamedSound::releaseAfterFade(std::move(sound));
        const std::vector<double> after = levels(loopback, raw, 0.3);
        // 10 ms on, most of it still sounds; it falls all the way; 200 ms on it is silent.
        EXPECT_GT(after[1], 0.6 * playing);
        EXPECT_GT(after[10], 0.2 * playing);
        EXPECT_LT(after[20], 0.5 * playing);
        for (size_t i = 1; i < 30; ++i) EXPECT_LE(after[i], after[i - 1] * 1.05 + 1e-4) << i * 5 << " ms";
        EXPECT_LT(after[40], 0.01 * playing);
        EXPECT_LT(after.back(), 0.01 * playing);
        if (released) {
            TAStreamedSound::releaseAfterFade(nullptr);  // destroys the faded one
        } else {
            EXPECT_FALSE(sound->isFading());
            // Played again, it starts at once and at its level.
            ASSERT_TRUE(sound->play());
            EXPECT_GT(levels(loopback, raw, 0.05).back(), 0.9 * playing);
        }
    }
}
