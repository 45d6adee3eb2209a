#include "native/platform/InstallCheck.h"

#include <sys/stat.h>

#include <fstream>
#include <sstream>

namespace InstallCheck {
namespace {

bool isRegularFile(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool isFolder(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

std::string findProblem(const std::string& resourceRoot) {
    std::string root = resourceRoot.empty() ? "./" : resourceRoot;
    if (root.back() != '/') root += '/';
    if (!isFolder(root))
        return "the game's resources folder " + root + " does not exist (it belongs beside the program)";
    std::ifstream manifest(root + "manifest.txt");
    if (!manifest) return "the game's resources folder " + root + " is incomplete: it holds no readable manifest.txt";

    int files = 0;
    int missing = 0;
    std::string firstMissing;
    std::string line;
    while (std::getline(manifest, line)) {
        std::istringstream fields(line);
        std::string kind;
        std::string name;
        if (!(fields >> kind >> name) || kind != "file") continue;
        ++files;
        if (isRegularFile(root + "ipadhd/" + name) || isRegularFile(root + "common/" + name)) continue;
        if (missing++ == 0) firstMissing = name;
    }
    if (files == 0) return "the game's resources folder " + root + " is incomplete: its manifest.txt lists no file";
    if (missing == 0) return "";
    return "the game's resources folder " + root + " is incomplete: " + std::to_string(missing) + " of " +
           std::to_string(files) + " files are missing (the first: " + firstMissing + ")";
}

}  // namespace InstallCheck
