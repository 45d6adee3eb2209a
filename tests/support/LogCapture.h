#pragma once
// Collects every line logged through tern::log while it lives, from any thread.
#include <mutex>
#include <string>
#include <vector>

#include "tern/base/Log.h"

namespace tern::test {

class ThreadSafeLogCapture {
public:
    ThreadSafeLogCapture() {
        std::lock_guard<std::mutex> lock(mutex());
        lines().clear();
        setLogForwarder(&ThreadSafeLogCapture::forward);
    }
    ~ThreadSafeLogCapture() { setLogForwarder(nullptr); }
    ThreadSafeLogCapture(const ThreadSafeLogCapture&) = delete;
    ThreadSafeLogCapture& operator=(const ThreadSafeLogCapture&) = delete;

    int count(const std::string& part) const {
        std::lock_guard<std::mutex> lock(mutex());
        int found = 0;
        for (const auto& line : lines()) found += line.find(part) != std::string::npos ? 1 : 0;
        return found;
    }
    bool contains(const std::string& part) const { return count(part) > 0; }

private:
    static std::mutex& mutex() {
        static std::mutex m;
        return m;
    }
    static std::vector<std::string>& lines() {
        static std::vector<std::string> captured;
        return captured;
    }
    static void forward(const char* line) {
        std::lock_guard<std::mutex> lock(mutex());
        lines().push_back(line);
    }
};

} // namespace tern::test
