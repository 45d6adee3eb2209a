#pragma once
// Named notifications of the audio engine ("kTAN_AudioManagerInitialised", "kTAN_BadAlContext",
// "kTAN_AsynchLoadComplete"). Observers run synchronously on the posting thread, like the platform
// notification centre they stand in for; the centre itself may be used from any thread.
#include <functional>
#include <mutex>
#include <string>
#include <vector>

extern const char* const kTAN_AudioManagerInitialised;
extern const char* const kTAN_BadAlContext;
extern const char* const kTAN_AsynchLoadComplete;
// The effect engine took a sound device into use that had not answered when it was made.
extern const char* const kTAN_SoundDeviceOpenedLate;

class TANotificationCenter {
public:
    static TANotificationCenter* getInstance();

    // observer identifies the registration for removeObserver; it is never dereferenced.
    void addObserver(const void* observer, const std::string& name, std::function<void()> handler);
    // Removes every registration of the observer.
    void removeObserver(const void* observer);
    // Calls the handlers registered for name, in order of registration, outside the centre's lock.
    void postNotification(const std::string& name);

private:
    struct Registration {
        const void* observer;
        std::string name;
        std::function<void()> handler;
    };
    std::mutex _mutex;
    std::vector<Registration> _registrations;
};
