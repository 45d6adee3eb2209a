// Headless: the application object's interval, language, link and launch rules. The paced run loop
// itself needs a window and is covered in GLViewImplGLTest.cpp.
#include "tern/platform/Application.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "PlatformTestSupport.h"
#include "tern/platform/linux/ApplicationLinuxInternal.h"
#include "tern/scene/Director.h"

using namespace tern;
using tern::test::CountingApplication;

namespace {

// Sets the locale variables for one test and restores them afterwards.
class ScopedLocale {
public:
    // Clears all four variables and then sets LANGUAGE alone, so the machine's own locale cannot
    // leak into a case; null leaves all of them unset. The old values are copied into strings
    // because the pointer from getenv may stop being valid once the environment changes.
    explicit ScopedLocale(const char* language) {
        for (const char* name : kNames) {
            const char* old = std::getenv(name);
            _saved.push_back(old ? std::optional<std::string>(old) : std::nullopt);
            unsetenv(name);
        }
        if (language) setenv("LANGUAGE", language, 1);
    }
    // Entry i of _saved belongs to kNames[i], since the constructor pushed them in that order. A
    // variable that was unset is unset again rather than set to an empty text, which a program
    // could tell apart.
    ~ScopedLocale() {
        for (size_t i = 0; i < _saved.size(); ++i) {
            if (_saved[i]) {
                setenv(kNames[i], _saved[i]->c_str(), 1);
            } else {
                unsetenv(kNames[i]);
            }
        }
    }

private:
    static constexpr const char* kNames[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
    std::vector<std::optional<std::string>> _saved;
};

}  // namespace

// Fractions of a millisecond are dropped, not rounded: 1/60 s is 16.67 ms and gives 16, 0.0175 s
// gives 17 and half a millisecond gives 0. Negative intervals become 0.
TEST(Application, IntervalIsKeptInWholeMilliseconds) {
    CountingApplication app;
    EXPECT_EQ(app.getAnimationIntervalMilliseconds(), 16);
    struct Case {
        float seconds;
        int64_t ms;
    };
    for (Case c : {Case{1.0f / 60, 16}, Case{0.0175f, 17}, Case{0.0005f, 0}, Case{-0.5f, 0}, Case{0.25f, 250}}) {
        app.setAnimationInterval(c.seconds);
        EXPECT_EQ(app.getAnimationIntervalMilliseconds(), c.ms) << c.seconds;
    }
}

TEST(Application, OneInstanceAtATime) {
    {
        CountingApplication app;
        EXPECT_EQ(Application::getInstance(), &app);
        EXPECT_EQ(Application::sharedApplication(), &app);
        // The death test runs its statement in a child process, so the abort leaves the parent's
        // app alive. The inner scope then destroys app, which is what makes the getInstance() call
        // below it fail.
        EXPECT_DEATH({ CountingApplication second; }, "sm_pSharedApplication already exist");
    }
    EXPECT_DEATH(Application::getInstance(), "sm_pSharedApplication not set");
}

TEST(Application, RefusedLaunchReturnsOneWithoutTouchingTheDirector) {
    CountingApplication app;
    app.launchResult = false;
    EXPECT_EQ(app.run(), 1);
    EXPECT_TRUE(app.contextAttrsBeforeLaunch);
    EXPECT_EQ(app.launches, 1);
    // getInstanceIfCreated() looks without creating. The check also relies on no earlier test in
    // the same process having left a director behind.
    EXPECT_EQ(Director::getInstanceIfCreated(), nullptr);
}

TEST(Application, LaunchWithoutAViewRunsNothing) {
    CountingApplication app;
    // A refused launch returns 1 as well, so the logged text is what identifies this failure.
    testing::internal::CaptureStdout();
    EXPECT_EQ(app.run(), 1);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("no view"), std::string::npos);
    // The director is shared by the whole process, so it is ended here and given one loop pass
    // instead of being left to later tests.
    Director::getInstance()->end();
    Director::getInstance()->mainLoop();
}

TEST(Application, LanguageComesFromTheLocale) {
    CountingApplication app;
    struct Case {
        const char* locale;
        ApplicationLanguage language;
        const char* code;
    };
    // The enum and the code can disagree: "sv" keeps its code but reports ENGLISH, as a language
    // outside the enum does. In a list such as "de_DE:fr_FR" the first entry decides.
    const Case cases[] = {
        {"pt_BR.UTF-8", ApplicationLanguage::PORTUGUESE, "pt"},
        {"zh-Hans-CN", ApplicationLanguage::CHINESE, "zh"},
        {"en_GB", ApplicationLanguage::ENGLISH, "en"},
        {"sv", ApplicationLanguage::ENGLISH, "sv"},
        {"de_DE:fr_FR", ApplicationLanguage::GERMAN, "de"},
        {"bg", ApplicationLanguage::BULGARIAN, "bg"},
        {"C", ApplicationLanguage::ENGLISH, ""},
        // A three-letter code does not fit the two-letter buffer and is not cut into another language.
        {"fil_PH", ApplicationLanguage::ENGLISH, ""},
        {nullptr, ApplicationLanguage::ENGLISH, ""},
    };
    for (const Case& c : cases) {
        // Lives for one pass of the loop, so the environment is restored before the next case
        // changes it.
        ScopedLocale locale(c.locale);
        const char* name = c.locale ? c.locale : "(none)";
        EXPECT_EQ(app.getCurrentLanguage(), c.language) << name;
        EXPECT_STREQ(app.getCurrentLanguageCode(), c.code) << name;
    }
    EXPECT_EQ(app.getTargetPlatform(), 2);
}

TEST(Application, OpensOnlyWebAndMailLinksWithoutAShell) {
    CountingApplication app;
    std::vector<std::string> opened;
    // Stands in for the real launcher, so nothing is opened and the test can see exactly which
    // strings get through.
    setUrlLauncher([&opened](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    struct Case {
        const char* url;
        bool accepted;
    };
    const Case cases[] = {
        {"https://example.com/news", true},
        {"HTTP://example.com", true},
        {"mailto:someone@example.com", true},
        {"http://example.com/a;rm -rf ~;$(reboot)", true},  // one argument, never a shell
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"ftp://example.com", false},
        {"", false},
        {"https://example.com/\n--help", false},
    };
    testing::internal::CaptureStdout();
    for (const Case& c : cases) EXPECT_EQ(app.openURL(c.url), c.accepted) << c.url;
    std::string out = testing::internal::GetCapturedStdout();
    // The launcher holds a reference to the local vector, so it is taken out before that vector
    // goes away.
    setUrlLauncher(nullptr);
    EXPECT_NE(out.find("openURL refused \"file:///etc/passwd\""), std::string::npos);
    // Four of the nine links are accepted, so a count of 4 proves that refused ones never reach
    // the launcher. The one with shell characters must arrive unchanged.
    ASSERT_EQ(opened.size(), 4u);
    EXPECT_EQ(opened[3], "http://example.com/a;rm -rf ~;$(reboot)");
}

TEST(Application, SmallSettersAndQueries) {
    CountingApplication app;
    // Backslashes in the script path are turned into forward slashes when it is stored.
    app.setStartupScriptFilename("scripts\\main\\start.lua");
    EXPECT_EQ(app.getStartupScriptFilename(), "scripts/main/start.lua");
    EXPECT_EQ(app.getVersion(), "");
    app.setVersion("1.2.3");
    EXPECT_EQ(app.getVersion(), "1.2.3");
    EXPECT_EQ(app.getResourceRootPath(), "");
}
