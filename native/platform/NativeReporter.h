#pragma once
// Sends one transport's native messages until the transport is detached from the game: once detach
// has returned, no further message of that transport reaches the bridge. Any thread.
#include <mutex>

struct json_t;

class NativeReporter {
public:
    // Takes the reference to `params` (null for none).
    void send(const char* name, json_t* params);
    void detach();
    bool isAttached();

private:
    std::mutex _mutex;
    bool _attached = true;
};
