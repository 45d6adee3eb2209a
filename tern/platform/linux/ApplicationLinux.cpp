// The Linux answers of the application object: the user's language from the locale variables and
// links opened through xdg-open, started with an argument vector (never a shell).
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <cstring>
#include <thread>

#include "tern/base/AsciiCase.h"
#include "tern/base/Log.h"
#include "tern/platform/Application.h"
#include "tern/platform/linux/ApplicationLinuxInternal.h"

extern char** environ;

namespace tern {
namespace {

UrlLauncher s_launcher;

// The first non-empty of the variables that choose the language of messages, in glibc's order.
std::string userLocale() {
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value) {
            std::string locale(value);
            // LANGUAGE is a list of preferences separated by ':'.
            return locale.substr(0, locale.find(':'));
        }
    }
    return "";
}

bool startsWithIgnoringCase(const std::string& text, const char* prefix) {
    size_t n = std::strlen(prefix);
    return text.size() >= n && strncasecmp(text.c_str(), prefix, n) == 0;
}

bool spawnXdgOpen(const std::string& url) {
    char program[] = "xdg-open";
    std::string argument = url;
    char* argv[] = {program, argument.data(), nullptr};
    pid_t pid = 0;
    int error = posix_spawnp(&pid, program, nullptr, nullptr, argv, environ);
    if (error != 0) {
        log("tern: Application: cannot start xdg-open: %s", std::strerror(error));
        return false;
    }
    // xdg-open hands the link over and exits; reap it without holding up the frame.
    std::thread([pid]() {
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
    return true;
}

}  // namespace

void setUrlLauncher(UrlLauncher launcher) { s_launcher = std::move(launcher); }

bool isOpenableUrl(const std::string& url) {
    if (!(startsWithIgnoringCase(url, "http://") || startsWithIgnoringCase(url, "https://") ||
          startsWithIgnoringCase(url, "mailto:"))) {
        return false;
    }
    // Control characters have no place in a link.
    for (char c : url) {
        if (isAsciiControl(c)) return false;
    }
    return true;
}

ApplicationLanguage Application::getCurrentLanguage() { return languageFromCode(languageCodeFromLocale(userLocale())); }

const char* Application::getCurrentLanguageCode() {
    static char code[3] = {0};
    std::string language = languageCodeFromLocale(userLocale());
    // Only a two-letter code fits; a longer one is not cut into some other language's code.
    if (language.size() == 2) {
        std::memcpy(code, language.data(), 2);
    } else {
        code[0] = '\0';
        code[1] = '\0';
    }
    code[2] = '\0';
    return code;
}

bool Application::openURL(const std::string& url) {
    if (!isOpenableUrl(url)) {
        log("tern: Application: openURL refused \"%s\": only http, https and mailto links are opened", url.c_str());
        return false;
    }
    return s_launcher ? s_launcher(url) : spawnXdgOpen(url);
}

}  // namespace tern
