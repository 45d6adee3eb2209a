#pragma once
// The base of the modal overlays that show a still picture of the screen as it was when they
// opened (the leave-application overlay of the menus, the paused-by-host overlay of a match). On
// creation the overlay asks for a capture of the next drawn frame into "GrubbletonScreen.png" in the
// game's writable folder (a game that reads its folder only keeps the picture in memory, under
// kPictureInMemoryKey); it stays empty, letting touches through, until the capture completes. Then
// it puts the picture at the bottom (z -100, name "screenshot", centred on the window; cut to the
// pixels the design area was drawn into and scaled over that area, whatever the window's scale and
// black bands) and builds its own contents with addContents, also when the capture failed. Leaving
// the scene deletes the picture file and drops its texture-cache entry, so the next overlay shows a
// fresh picture.
//
// A picture that covers the window hides everything drawn before the overlay, so while it shows,
// those nodes are made invisible (and drawn again when the overlay leaves), and a dark sheet of the
// contents right above the picture is folded into the picture's colour: an overlay then costs one
// opaque picture instead of the whole screen beneath it, the picture and the sheet.
//
// A completion that arrives after the overlay left the scene (or was destroyed) is dropped without
// touching it; a second capture asked for in the same frame, which the engine would drop without
// ever answering, completes as failed in the next scheduler pass instead. Main thread only.
#include <memory>
#include <string>

#include "tern/base/Vector.h"
#include "tern/ui/UIWidget.h"

namespace tern {
class Sprite;
}

class ScreenshotOverlay : public tern::ui::Widget {
public:
    static constexpr const char* kScreenshotFileName = "GrubbletonScreen.png";
    // The picture's texture-cache key where it is kept in memory only: no file's path.
    static constexpr const char* kPictureInMemoryKey = "GrubbletonScreen.png, in memory";
    static constexpr const char* kScreenshotName = "screenshot";
    static constexpr int kScreenshotZ = -100;

    ~ScreenshotOverlay() override;

    // Records the size and asks for the capture; false only when the widget's init fails.
    [[nodiscard]] bool initWithSize(const tern::Size& size);
    // Asks the engine for a capture of the next drawn frame into the picture file.
    void capture();
    // Once per overlay, on the main thread: the picture (on success), then addContents.
    virtual void afterCaptured(bool succeeded, const std::string& path);
    // Deletes the picture file (none in memory) and its texture-cache entry; later completions are
    // dropped.
    void onExit() override;

    // The full path of the picture (or kPictureInMemoryKey) once a capture succeeded; empty before
    // and after a failure.
    const std::string& getScreenshotPath() const { return _screenshotPath; }
    const tern::Size& getOverlaySize() const { return _overlaySize; }
    bool hasContents() const { return _contentsAdded; }
    // The picture file's full path below the writable folder.
    static std::string screenshotFilePath();

protected:
    ScreenshotOverlay();

    // The overlay's own sheet, texts and buttons, built once after the capture.
    virtual void addContents() = 0;
    // The overlays' one button style: sized (W/3 or its own width where wider, up to W; its own
    // height + 50), added at z 0 and centred at
    // (W/2, centreY), its touch listener set to `onTouch`. A null button is skipped with a log line.
    void addOverlayButton(tern::ui::Widget* button, float centreY, const ccWidgetTouchCallback& onTouch);

private:
    // Hides the visible nodes drawn before the overlay, when the picture covers the whole window.
    void hideCoveredNodes(tern::Sprite* picture);
    void showCoveredNodes();
    // Darkens the picture as the sheet of a SwallowColorLayer drawn right after it would, and hides
    // that sheet (its touch listener stays); only while the picture covers the window.
    void foldSheetIntoPicture(tern::Sprite* picture);

    // What a pending completion reaches the overlay through; cleared when the overlay leaves.
    struct CaptureTarget {
        ScreenshotOverlay* overlay = nullptr;
    };

    std::shared_ptr<CaptureTarget> _captureTarget;
    std::string _screenshotPath;
    tern::Size _overlaySize;
    bool _contentsAdded = false;
    tern::Vector<tern::Node*> _coveredNodes;  // hidden by hideCoveredNodes, retained
};
