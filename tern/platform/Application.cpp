#include "tern/platform/Application.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>

#include "tern/base/AsciiCase.h"
#include "tern/base/AutoreleasePool.h"
#include "tern/base/FrameClock.h"
#include "tern/base/Log.h"
#include "tern/base/Macros.h"
#include "tern/base/ScriptSupport.h"
#include "tern/platform/FileUtils.h"
#include "tern/platform/GLView.h"
#include "tern/platform/ViewOwner.h"

namespace tern {

Application* Application::sm_pSharedApplication = nullptr;

namespace {

// Lock-free, so that a signal handler may set it.
std::atomic<bool> closeRequested{false};
static_assert(std::atomic<bool>::is_always_lock_free);

// Milliseconds on the monotonic frame clock; 0 when it cannot be read, which only makes the loop
// skip its sleep.
int64_t currentMilliseconds() {
    int64_t microseconds = 0;
    if (!FrameClock::now(&microseconds)) return 0;
    return microseconds / 1000;
}

}  // namespace

ApplicationProtocol::~ApplicationProtocol() {
    ScriptEngineManager::destroyInstance();
    PoolManager::destroyInstance();
}

Application::Application() {
    TN_ASSERT(!sm_pSharedApplication, "sm_pSharedApplication already exist");
    sm_pSharedApplication = this;
}

Application::~Application() {
    TN_ASSERT(this == sm_pSharedApplication, "sm_pSharedApplication != this");
    sm_pSharedApplication = nullptr;
}

Application* Application::getInstance() {
    TN_ASSERT(sm_pSharedApplication, "sm_pSharedApplication not set");
    return sm_pSharedApplication;
}

int Application::run() {
    initGLContextAttrs();
    if (!applicationDidFinishLaunching()) return 1;

    ViewOwner* director = ViewOwner::get();
    GLView* glview = director ? director->getOpenGLView() : nullptr;
    if (!glview) {
        log("tern: Application: the launch callback gave the director no view; nothing to run");
        return 1;
    }
    // The loop keeps the view alive after the director has given it up.
    glview->retain();

    while (!glview->windowShouldClose() && !closeRequested.load()) {
        int64_t frameStart = currentMilliseconds();
        // The director may have been purged and rebuilt: always ask for the current one.
        if (ViewOwner* current = ViewOwner::get()) current->mainLoop();
        glview->pollEvents();
        // The interval is read anew every pass, so a new one applies from the next pass. The sleep
        // never exceeds the interval and never goes negative, whatever the clock did meanwhile.
        int64_t interval = std::max<int64_t>(_animationInterval, 0);
        int64_t elapsed = currentMilliseconds() - frameStart;
        if (elapsed < 0) elapsed = 0;
        if (elapsed < interval) FrameClock::sleep((interval - elapsed) * 1000);
    }

    // The user closed the window (or a close was asked for): end and purge the director, which lets
    // the view give up its window.
    if (glview->isOpenGLReady()) {
        director = ViewOwner::get();
        director->end();
        director->mainLoop();
    }
    glview->release();
    closeRequested.store(false);
    return 0;
}

void Application::requestClose() { closeRequested.store(true); }

void Application::setAnimationInterval(float interval) {
    // Single precision, truncated towards zero; below 1 ms (and negative) the loop does not sleep.
    float milliseconds = interval * 1000.0f;
    _animationInterval = milliseconds > 0 ? int64_t(milliseconds) : 0;
}

void Application::setResourceRootPath(const std::string& rootResDir) {
    _resourceRootPath = rootResDir;
    if (!_resourceRootPath.empty() && _resourceRootPath.back() != '/') _resourceRootPath += '/';
    FileUtils* fileUtils = FileUtils::getInstance();
    std::vector<std::string> searchPaths = fileUtils->getSearchPaths();
    searchPaths.insert(searchPaths.begin(), _resourceRootPath);
    fileUtils->setSearchPaths(searchPaths);
}

void Application::setStartupScriptFilename(const std::string& startupScriptFile) {
    _startupScriptFilename = startupScriptFile;
    std::replace(_startupScriptFilename.begin(), _startupScriptFilename.end(), '\\', '/');
}

std::string Application::getVersion() { return _version; }

std::string Application::languageCodeFromLocale(const std::string& locale) {
    std::string code;
    for (char c : locale) {
        if (!isAsciiAlpha(c)) break;
        code += asciiToLower(c);
    }
    if (code == "c" || code == "posix") return "";
    return code;
}

ApplicationLanguage Application::languageFromCode(const std::string& code) {
    static const char* const kCodes[] = {"en", "zh", "fr", "it", "de", "es", "nl", "ru", "ko", "ja",
                                         "hu", "pt", "ar", "nb", "pl", "tr", "uk", "ro", "bg"};
    for (size_t i = 0; i < sizeof(kCodes) / sizeof(kCodes[0]); ++i) {
        if (code == kCodes[i]) return static_cast<ApplicationLanguage>(i);
    }
    return ApplicationLanguage::ENGLISH;
}

}  // namespace tern
