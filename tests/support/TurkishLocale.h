#pragma once
// The Turkish locale for the running test, where "i" is no lower-case "I": the system's when it is
// installed, else one compiled with localedef into a temporary folder and found through LOCPATH.
// The previous locale (and LOCPATH) come back when the object goes. A machine without localedef or
// the locale's sources cannot make it: active() is false and why() says so.
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace tern::test {

class TurkishLocale {
public:
    static constexpr const char* kName = "tr_TR.UTF-8";

    TurkishLocale() {
        const char* current = std::setlocale(LC_ALL, nullptr);
        _previous = current ? current : "C";
        if (const char* path = std::getenv("LOCPATH")) _previousLocPath = path, _hadLocPath = true;
        if (std::setlocale(LC_ALL, kName)) return;
        _folder = folder();
        const std::string made = _folder + "/" + kName;
        if (!std::filesystem::exists(made)) {
            // Compiled aside and renamed into place, so that a test binary running beside this one
            // never loads a half-written locale.
            std::string scratch = _folder + "/making-XXXXXX";
            if (::mkdtemp(scratch.data())) {
                const std::string command = "localedef -i tr_TR -f UTF-8 " + scratch + "/" + kName + " >/dev/null 2>&1";
                // Its status counts warnings too: what it wrote decides.
                (void)std::system(command.c_str());
                ::rename((scratch + "/" + kName).c_str(), made.c_str());
                std::error_code ec;
                std::filesystem::remove_all(scratch, ec);
            }
            if (!std::filesystem::exists(made)) {
                _why = "tr_TR.UTF-8 is not installed and localedef could not make it (package locales)";
                return;
            }
        }
        ::setenv("LOCPATH", _folder.c_str(), 1);
        if (!std::setlocale(LC_ALL, kName)) _why = "tr_TR.UTF-8 compiled into " + _folder + " does not load";
    }
    ~TurkishLocale() {
        std::setlocale(LC_ALL, _previous.c_str());
        if (_hadLocPath)
            ::setenv("LOCPATH", _previousLocPath.c_str(), 1);
        else
            ::unsetenv("LOCPATH");
    }
    TurkishLocale(const TurkishLocale&) = delete;
    TurkishLocale& operator=(const TurkishLocale&) = delete;

    bool active() const { return _why.empty(); }
    const std::string& why() const { return _why; }

private:
    // One folder per user, kept between runs: compiling the locale takes seconds.
    static std::string folder() {
        const std::string path =
            (std::filesystem::temp_directory_path() / ("tern-locales-" + std::to_string(::getuid()))).string();
        std::error_code ec;
        std::filesystem::create_directories(path, ec);
        return path;
    }

    std::string _previous;
    std::string _previousLocPath;
    bool _hadLocPath = false;
    std::string _folder;
    std::string _why;
};

}  // namespace tern::test
