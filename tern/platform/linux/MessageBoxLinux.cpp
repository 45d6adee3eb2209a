/*
 * Reports a message on standard error, then passes it to the installed presenter or, if the
 * environment permits, to a dialog program run as a child process. A started child is waited for,
 * either on the calling thread or on a detached one, so that it does not remain as a zombie.
 */
#include "tern/platform/MessageBox.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <utility>

#include "tern/platform/GLView.h"
#include "tern/platform/ViewOwner.h"
#include "tern/platform/linux/MessageBoxLinuxInternal.h"

extern char** environ;

namespace tern {
namespace {

// Has no lock, so it must not be replaced while another thread is inside MessageBox.
MessageBoxPresenter s_presenter;

// CI and TERN_NO_DIALOGS count as soon as they are set, even to an empty value. When standard
// error is a terminal, the line printed there already serves as the alert.
bool dialogsAllowed() {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) return false;
    if (std::getenv("CI") || std::getenv("TERN_NO_DIALOGS")) return false;
    return !isatty(STDERR_FILENO);
}

// posix_spawnp searches PATH and returns an error number; a failure here is what sends startDialog
// on to xmessage.
bool spawn(char* const argv[], pid_t* pid) { return posix_spawnp(pid, argv[0], nullptr, nullptr, argv, environ) == 0; }

// Starts zenity, else xmessage; false when neither can be started.
bool startDialog(const std::string& msg, const std::string& title, pid_t* pid) {
    // Option and text share one argument and no shell is involved, so quotes, spaces or a leading
    // '-' in the message need no escaping.
    std::string zenityTitle = "--title=" + title;
    std::string zenityText = "--text=" + msg;
    char zenity[] = "zenity", warning[] = "--warning", noMarkup[] = "--no-markup";
    char* zenityArgv[] = {zenity, warning, noMarkup, zenityTitle.data(), zenityText.data(), nullptr};
    if (spawn(zenityArgv, pid)) return true;

    // xmessage takes a leading '-' for an option.
    std::string text = title + "\n\n" + msg;
    if (!text.empty() && text[0] == '-') text = " " + text;
    char xmessage[] = "xmessage", center[] = "-center", buttons[] = "-buttons", ok[] = "OK";
    char* xmessageArgv[] = {xmessage, center, buttons, ok, text.data(), nullptr};
    return spawn(xmessageArgv, pid);
}

bool hasWindow() {
    ViewOwner* owner = ViewOwner::getIfCreated();
    GLView* view = owner ? owner->getOpenGLView() : nullptr;
    return view && view->isOpenGLReady();
}

}  // namespace

void setMessageBoxPresenter(MessageBoxPresenter presenter) { s_presenter = std::move(presenter); }

void MessageBox(const char* msg, const char* title) {
    std::string message = msg ? msg : "";
    std::string heading = title ? title : "";
    std::fprintf(stderr, "tern: %s: %s\n", heading.c_str(), message.c_str());
    std::fflush(stderr);

    if (s_presenter) {
        s_presenter(message.c_str(), heading.c_str());
        return;
    }
    if (!dialogsAllowed()) return;
    pid_t pid = 0;
    if (!startDialog(message, heading, &pid)) return;
    // pid is captured by value because the detached thread can outlive this call.
    auto reap = [pid]() {
        int status = 0;
        waitpid(pid, &status, 0);
    };
    // Without a window the alert is modal: return after "OK". With one it stays beside the window.
    if (hasWindow()) {
        std::thread(reap).detach();
    } else {
        reap();
    }
}

void LuaLog(const char* logContent) {
    std::printf("%s\n", logContent ? logContent : "");
    std::fflush(stdout);
}

}  // namespace tern
