/*
 * Collects log lines by installing a static forwarder, which appends to a list that the query
 * methods read under the same mutex. The list and mutex are shared by all captures, so use one at
 * a time: a second clears the first's lines, and its end stops forwarding for both.
 */
#pragma once
// A log capture for tests: every line logged through tern::log while one lives is kept, from any thread.
#include <mutex>
#include <string>
#include <vector>

#include "tern/base/Log.h"

namespace tern::test {

class LogCapture {
public:
    LogCapture() {
        std::lock_guard<std::mutex> lock(mutex());
        captured().clear();
        setLogForwarder(&LogCapture::forward);
    }
    ~LogCapture() { setLogForwarder(nullptr); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // A copy: other threads may still be logging.
    std::vector<std::string> lines() const {
        std::lock_guard<std::mutex> lock(mutex());
        return captured();
    }
    int count(const std::string& part) const {
        std::lock_guard<std::mutex> lock(mutex());
        int found = 0;
        // Counts matching lines, not occurrences: a line containing the text twice adds one.
        for (const auto& line : captured()) found += line.find(part) != std::string::npos ? 1 : 0;
        return found;
    }
    bool contains(const std::string& part) const { return count(part) > 0; }
    std::string text() const {
        std::lock_guard<std::mutex> lock(mutex());
        std::string all;
        // Lines are joined in order of arrival with no separator added.
        for (const auto& line : captured()) all += line;
        return all;
    }
    void clear() {
        std::lock_guard<std::mutex> lock(mutex());
        captured().clear();
    }

private:
    static std::mutex& mutex() {
        static std::mutex m;
        return m;
    }
    static std::vector<std::string>& captured() {
        static std::vector<std::string> lines;
        return lines;
    }
    // Runs on whichever thread logs, hence the lock.
    static void forward(const char* line) {
        std::lock_guard<std::mutex> lock(mutex());
        captured().push_back(line);
    }
};

}  // namespace tern::test
