#pragma once
// A log capture for tests: every line logged while one lives is kept, for tests that expect a line.
#include <string>
#include <vector>

#include "tern/base/Log.h"

namespace tern::test {

// Collects every logged line while it lives.
class LogCapture {
public:
    LogCapture() {
        lines().clear();
        setLogForwarder(&LogCapture::forward);
    }
    ~LogCapture() { setLogForwarder(nullptr); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    static std::vector<std::string>& lines() {
        static std::vector<std::string> captured;
        return captured;
    }
    int count(const std::string& part) const {
        int found = 0;
        for (const auto& line : lines()) found += line.find(part) != std::string::npos ? 1 : 0;
        return found;
    }
    bool contains(const std::string& part) const { return count(part) > 0; }
    std::string text() const {
        std::string all;
        for (const auto& line : lines()) all += line;
        return all;
    }
    void clear() { lines().clear(); }

private:
    static void forward(const char* line) { lines().push_back(line); }
};

} // namespace tern::test
