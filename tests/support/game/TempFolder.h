#pragma once
// A fresh folder under the system's temporary folder, removed with everything in it when the
// object goes; optionally made the engine's writable path, so tests never touch the user's home.
#include <string>

namespace game::test {

class TempFolder {
public:
    explicit TempFolder(bool asWritablePath = true);
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // Ends with "/".
    const std::string& path() const { return _path; }
    // Writes the text to path() + name (creating parent folders).
    void write(const std::string& name, const std::string& text) const;
    // The text of path() + name, or "" when it cannot be read.
    std::string read(const std::string& name) const;
    bool exists(const std::string& name) const;

private:
    std::string _path;
};

}  // namespace game::test
