#pragma once
// The application object: the one process-wide object that runs the program. The game's delegate
// derives from Application, is constructed on main's stack, and main returns run()'s result.
//
// run asks the delegate to set up (context attributes, then launch), then runs the director's frame
// loop on the main thread until the window closes, pacing frames to the animation interval on the
// monotonic frame clock (FrameClock). Main thread only.
#include <cstdint>
#include <string>

namespace tern {

// The numbers reach a web request, so they are fixed.
enum class ApplicationLanguage {
    ENGLISH = 0,
    CHINESE,
    FRENCH,
    ITALIAN,
    GERMAN,
    SPANISH,
    DUTCH,
    RUSSIAN,
    KOREAN,
    JAPANESE,
    HUNGARIAN,
    PORTUGUESE,
    ARABIC,
    NORWEGIAN,
    POLISH,
    TURKISH,
    UKRAINIAN,
    ROMANIAN,
    BULGARIAN,
};

class ApplicationProtocol {
public:
    // Destroys the script-engine manager, then the autorelease pool manager.
    virtual ~ApplicationProtocol();

    // False makes run return 1 at once.
    virtual bool applicationDidFinishLaunching() = 0;
    // The window was iconified / restored.
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;
    // Seconds.
    virtual void setAnimationInterval(float interval) = 0;
    // Runs before anything else in run; a delegate calls GLView::setGLContextAttrs here.
    virtual void initGLContextAttrs() {}
    virtual ApplicationLanguage getCurrentLanguage() = 0;
    virtual const char* getCurrentLanguageCode() = 0;
    virtual int getTargetPlatform() = 0;
    virtual std::string getVersion() = 0;
    virtual bool openURL(const std::string& url) = 0;
};

class Application : public ApplicationProtocol {
public:
    // Registers this object as the singleton; a second one is a programming error.
    Application();
    ~Application() override;

    static Application* getInstance();
    static Application* sharedApplication() { return getInstance(); }

    // 1 when the launch callback refuses (no frame runs), 0 after the loop has ended.
    int run();
    // Ends the frame loop at its next pass the way closing the window does; asked before the loop
    // runs, it ends the loop's first pass. Safe in a signal handler and from any thread. The end of
    // run lets go of the request.
    static void requestClose();

    // Kept in whole milliseconds, truncated: 1/60 s gives 16. A negative interval behaves as 0.
    void setAnimationInterval(float interval) override;
    int64_t getAnimationIntervalMilliseconds() const { return _animationInterval; }

    // From the user's locale (LANGUAGE, LC_ALL, LC_MESSAGES, LANG); unknown languages give ENGLISH.
    ApplicationLanguage getCurrentLanguage() override;
    // The two-letter code of the user's language in a shared buffer that each call overwrites;
    // "" when there is none or it does not have two letters.
    const char* getCurrentLanguageCode() override;
    // 2: this desktop build.
    int getTargetPlatform() override { return 2; }
    // The version set with setVersion; "" when none was set.
    std::string getVersion() override;
    void setVersion(const std::string& version) { _version = version; }
    // Hands an http, https or mailto link to the user's default handler (xdg-open, no shell);
    // false for any other link or when the handler cannot be started.
    bool openURL(const std::string& url) override;

    const std::string& getResourceRootPath() { return _resourceRootPath; }
    // Also changes the search paths.
    void setResourceRootPath(const std::string& rootResDir);
    // Backslashes become forward slashes.
    void setStartupScriptFilename(const std::string& startupScriptFile);
    const std::string& getStartupScriptFilename() { return _startupScriptFilename; }

    // The language code of a locale text such as "pt_BR.UTF-8" or "zh-Hans-CN": its leading letters,
    // lower-cased; "" for "C", "POSIX" or an empty text.
    static std::string languageCodeFromLocale(const std::string& locale);
    // The number of a language code; anything unknown gives ENGLISH.
    static ApplicationLanguage languageFromCode(const std::string& code);

protected:
    int64_t _animationInterval = 16;  // milliseconds
    std::string _resourceRootPath;
    std::string _startupScriptFilename;
    std::string _version;

    static Application* sm_pSharedApplication;
};

}  // namespace tern
