#pragma once
// The game's application delegate. Launching reads the window setting (which creates the global
// model and its files), opens the view "ravtok" (full screen, or a 1600 x 900 window that fits the
// primary monitor), sets the projection, frame interval, search paths and design resolution, and
// runs the first scene with the bridge's node and the keyboard handler. Iconifying pauses a hosted
// match, withdraws its publication and stops drawing; restoring draws again and republishes.
// Main thread only.
#include <cstdint>
#include <string>

#include "tern/math/ternGeometry.h"
#include "tern/platform/Application.h"

class HostedMatch;
namespace tern {
class Ref;
}

class AppDelegate : public tern::Application {
public:
    // A frame limit above 0 ends the run after that many frames (a smoke run); 0 runs until the
    // window is closed.
    explicit AppDelegate(long frameLimit = 0);
    ~AppDelegate() override;

    void initGLContextAttrs() override;
    // False (with one log line) when no view can be made: run then returns 1.
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

    // "ipadhd", logged.
    static std::string getFolder4Gui();
    // The widest and the narrowest design shape, width over height.
    static constexpr float kWidestShape = 16.0f / 9.0f;
    static constexpr float kNarrowestShape = 5.0f / 4.0f;
    // The design size for a window: its shape, brought within kNarrowestShape and kWidestShape (the
    // longer side shortened), divided by 1.5 for window widths above 2400 and below 3400, by 2 from
    // 3400 up.
    static tern::Size designSizeForWindow(const tern::Size& window);
    // 1600 x 900, each side lowered to the monitor's less 50 (a monitor of 0 x 0 means none known).
    static tern::Size windowSizeForMonitor(int monitorWidth, int monitorHeight);

    // The network play while it hosts; launching sets the network-play model unless one is set.
    // Not owned.
    void setHostedMatch(HostedMatch* match) { _hostedMatch = match; }
    bool willRepublishHostOnForeground() const { return _republishHostOnForeground; }

    // Never called by the game: a self-test of three ways to decide a contest of strengths.
    void testG1();

private:
    void onFrameDrawn();

    bool _republishHostOnForeground = false;
    HostedMatch* _hostedMatch = nullptr;
    long _frameLimit = 0;
    long _frames = 0;
    int64_t _startMs = 0;
    // Kept for the whole run; let go when the program ends.
    tern::Ref* _levelObserver = nullptr;
};

// Registers nothing; kept for the launch order. Always 0.
int register_all_packages();
