// Screen capture: the pixels are read on the main thread right after a frame was rendered; encoding
// and writing the file happen on the async task pool's file worker so the frame loop never waits
// for the disk.
#include "tern/scene/SceneUtils.h"

#include <atomic>
#include <cstring>
#include <memory>
#include <new>
#include <utility>

#include "tern/base/Log.h"
#include "tern/base/Macros.h"
#include "tern/base/RefPtr.h"
#include "tern/platform/FileUtils.h"
#include "tern/platform/GLView.h"
#include "tern/platform/Image.h"
#include "tern/renderer/CustomCommand.h"
#include "tern/renderer/Renderer.h"
#include "tern/renderer/TNGL.h"
#include "tern/runtime/AsyncTaskPool.h"
#include "tern/runtime/EventDispatcher.h"
#include "tern/runtime/EventListenerCustom.h"
#include "tern/scene/Director.h"

namespace tern::utils {

namespace {

using CaptureCallback = std::function<void(bool, const std::string&)>;
using ImageCaptureCallback = std::function<void(bool, const std::string&, Image*)>;

// The one command that performs a screen capture, reused by every capture.
CustomCommand s_captureScreenCommand;
// The capture a request set up, run by the command at the next after-draw event. Kept apart from the
// command so that a callback that requests again does not replace the function that is running it.
std::function<void()> s_pendingCapture;
// Set from a request until the next "director_after_draw"; retained while set, so a listener
// that a director reset or teardown took out is recognised (it is no longer registered).
EventListenerCustom* s_captureScreenListener = nullptr;
// From the start of a pixel read until the capture's save has ended one way or another. Atomic:
// the last owner of a capture job may let go of it on the file worker.
std::atomic<bool> startedCapture{false};

// What a capture's save task and its completion share. Whichever lets go last ends the capture:
// when the save task was dropped unrun (pool shut down) or the completion never ran (no scheduler,
// or the scheduler went first), the image is still freed and later captures are not refused.
struct CaptureJob {
    RefPtr<Image> image;  // released by the save task once written, unless the completion shows it
    std::string outputPath;
    std::atomic<bool> succeedSaveToFile{false};
    std::atomic<bool> completed{false};  // the completion ran

    ~CaptureJob() {
        if (!completed.load()) startedCapture.store(false);
    }
};

// Runs the capture at the next after-draw event; a second request in one frame is refused.
void requestCapture(std::function<void()> pending);
// Reads the frame buffer now and writes the file on the file worker; the pixels are handed to the
// completion when keepImage is set.
void captureNow(const ImageCaptureCallback& afterCaptured, const std::string& filename, bool keepImage);

void endFailedCapture(const ImageCaptureCallback& afterCaptured) {
    if (afterCaptured) afterCaptured(false, "", nullptr);
    startedCapture.store(false);
}

// The plain callback, as one that takes the pixels too (and leaves them); empty for an empty one.
ImageCaptureCallback withImage(const CaptureCallback& afterCaptured) {
    if (!afterCaptured) return nullptr;
    return [afterCaptured](bool written, const std::string& path, Image*) { afterCaptured(written, path); };
}

// Frame-buffer size in pixels: frame size times zoom times retina factor, truncated.
void framePixelSize(GLView* view, int* width, int* height) {
    const Size frameSize = view->getFrameSize();
    const float scale = view->getFrameZoomFactor() * float(view->getRetinaFactor());
    *width = int(frameSize.width * scale);
    *height = int(frameSize.height * scale);
}

std::string outputPathFor(const std::string& filename) {
    if (filename.empty()) return filename;  // the pixels alone
    FileUtils* files = FileUtils::getInstance();
    if (files->isAbsolutePath(filename)) return filename;
    TN_ASSERT(filename.find('/') == std::string::npos, "The existence of a relative path is not guaranteed!");
    return files->getWritablePath() + filename;
}

// Reads the frame buffer into an image whose first row is the top of the window. A zero-sized
// frame gives an image without pixels. Null when memory runs out.
RefPtr<Image> readFrameBuffer(int width, int height) {
    auto image = RefPtr<Image>::adopt(new Image());
    if (width <= 0 || height <= 0) return image;

    const size_t rowBytes = size_t(width) * 4;
    const size_t size = rowBytes * size_t(height);
    // One frame-sized buffer, flipped in place: the image takes a copy, so two frames at most.
    std::unique_ptr<unsigned char[]> buffer(new (std::nothrow) unsigned char[size]);
    std::unique_ptr<unsigned char[]> spareRow(new (std::nothrow) unsigned char[rowBytes]);
    if (!buffer || !spareRow) {
        log("Screen capture: no memory for a %dx%d frame", width, height);
        return nullptr;
    }
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, buffer.get());
    // What the window shows is opaque, whatever alpha the frame buffer holds: a picture of it shown
    // blended must not let what lies beneath through.
    for (size_t at = 3; at < size; at += 4) buffer[at] = 255;
    // GL hands the bottom row first.
    for (int top = 0, bottom = height - 1; top < bottom; ++top, --bottom) {
        unsigned char* upper = buffer.get() + size_t(top) * rowBytes;
        unsigned char* lower = buffer.get() + size_t(bottom) * rowBytes;
        std::memcpy(spareRow.get(), upper, rowBytes);
        std::memcpy(upper, lower, rowBytes);
        std::memcpy(lower, spareRow.get(), rowBytes);
    }
    (void)image->initWithRawData(buffer.get(), ssize_t(size), width, height, 8, false);
    return image;
}

void onAfterDraw(EventCustom*) {
    Director* director = Director::getInstance();
    director->getEventDispatcher()->removeEventListener(s_captureScreenListener);
    TN_SAFE_RELEASE(s_captureScreenListener);
    s_captureScreenListener = nullptr;

    std::function<void()> capture = std::move(s_pendingCapture);
    s_pendingCapture = nullptr;
    // A renderer without a view executes nothing: run the capture directly, it fails.
    if (!director->getOpenGLView()) {
        if (capture) capture();
        return;
    }
    // The frame's commands were executed and cleared before this event, so the queue holds only
    // the capture.
    s_captureScreenCommand.drawCallback = [&capture] {
        if (capture) capture();
    };
    Renderer* renderer = director->getRenderer();
    renderer->addCommand(&s_captureScreenCommand);
    renderer->render();
    s_captureScreenCommand.drawCallback = nullptr;
}

}  // namespace

void captureScreen(const CaptureCallback& afterCaptured, const std::string& filename) {
    requestCapture([afterCaptured, filename] { onCaptureScreen(afterCaptured, filename); });
}

void captureScreen(const ImageCaptureCallback& afterCaptured, const std::string& filename) {
    requestCapture([afterCaptured, filename] { onCaptureScreen(afterCaptured, filename); });
}

void onCaptureScreen(const CaptureCallback& afterCaptured, const std::string& filename) {
    captureNow(withImage(afterCaptured), filename, false);
}

void onCaptureScreen(const ImageCaptureCallback& afterCaptured, const std::string& filename) {
    captureNow(afterCaptured, filename, true);
}

namespace {

void requestCapture(std::function<void()> pending) {
    if (s_captureScreenListener) {
        if (s_captureScreenListener->isRegistered()) {
            log("Warning: CaptureScreen has been called already, don't call more than once in one frame.");
            return;
        }
        // A director reset or teardown took the listener out before its frame came.
        s_captureScreenListener->release();
        s_captureScreenListener = nullptr;
    }
    s_captureScreenCommand.init(3.4028235e38f);
    s_pendingCapture = std::move(pending);
    EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
    s_captureScreenListener = dispatcher->addCustomEventListener(Director::EVENT_AFTER_DRAW, onAfterDraw);
    TN_SAFE_RETAIN(s_captureScreenListener);
}

void captureNow(const ImageCaptureCallback& afterCaptured, const std::string& filename, bool keepImage) {
    if (startedCapture.load()) {
        log("Screen capture is already working");
        if (afterCaptured) afterCaptured(false, filename, nullptr);
        return;
    }
    startedCapture.store(true);

    GLView* view = Director::getInstance()->getOpenGLView();
    if (!view) {
        log("Screen capture: no view to read %s from", filename.c_str());
        endFailedCapture(afterCaptured);
        return;
    }
    int width = 0;
    int height = 0;
    framePixelSize(view, &width, &height);
    RefPtr<Image> image = readFrameBuffer(width, height);
    if (!image) {
        endFailedCapture(afterCaptured);
        return;
    }

    auto job = std::make_shared<CaptureJob>();
    job->image = std::move(image);
    job->outputPath = outputPathFor(filename);

    // A caller that takes the pixels keeps them until its completion; else they go once written.
    auto completion = [job, afterCaptured](void*) {
        job->completed.store(true);
        if (afterCaptured) afterCaptured(job->succeedSaveToFile.load(), job->outputPath, job->image.get());
        job->image = nullptr;
        startedCapture.store(false);
    };
    // Released on the worker: no pool holds the image, and only the pools' own thread looks into them.
    auto save = [job, keepImage] {
        const bool inMemory = job->outputPath.empty();
        job->succeedSaveToFile.store(inMemory ? job->image->getDataLen() > 0
                                              : job->image->saveToFile(job->outputPath, true));
        if (!keepImage) job->image = nullptr;
    };
    AsyncTaskPool::getInstance()->enqueue(AsyncTaskPool::TaskType::TASK_FILE, completion, nullptr, std::move(save));
}

}  // namespace

}  // namespace tern::utils
