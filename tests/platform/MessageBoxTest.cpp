// Headless: the message box's standard-error line and its dialog seam; no dialog is ever started.
#include "tern/platform/MessageBox.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tern/platform/linux/MessageBoxLinuxInternal.h"

using namespace tern;

TEST(MessageBox, WritesOneLineToStandardErrorAndHandsTheTextOn) {
    std::string shownMsg, shownTitle;
    setMessageBoxPresenter([&](const char* msg, const char* title) {
        shownMsg = msg;
        shownTitle = title;
    });
    testing::internal::CaptureStderr();
    MessageBox("Can't create window", "Error launch application");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "tern: Error launch application: Can't create window\n");
    EXPECT_EQ(shownMsg, "Can't create window");
    EXPECT_EQ(shownTitle, "Error launch application");

    // The capture has ended, so this call's line goes to the real standard error; only the
    // presenter's texts are checked.
    MessageBox(nullptr, nullptr);  // absent texts show empty
    EXPECT_EQ(shownMsg, "");
    EXPECT_EQ(shownTitle, "");
    // The presenter writes into this test's local strings by reference, so it is removed before
    // they go out of scope.
    setMessageBoxPresenter(nullptr);
}

TEST(MessageBox, WithoutADisplayReturnsAtOnce) {
    const char* display = std::getenv("DISPLAY");
    // Copied before the variable is removed, as the pointer from getenv may not outlive a change
    // to the environment.
    std::string saved = display ? display : "";
    unsetenv("DISPLAY");
    testing::internal::CaptureStderr();
    MessageBox("message", "title");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "tern: title: message\n");
    // Put back only if it was set, so that an unset variable does not end up as an empty one.
    if (display) setenv("DISPLAY", saved.c_str(), 1);
}

TEST(MessageBox, LuaLogWritesALine) {
    testing::internal::CaptureStdout();
    LuaLog("from a script");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "from a script\n");
}
