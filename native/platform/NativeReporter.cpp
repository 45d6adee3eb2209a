#include "native/platform/NativeReporter.h"

#include <jansson.h>

#include "native/platform/DesktopNativeHelper.h"

void NativeReporter::send(const char* name, json_t* params) {
    std::lock_guard<std::mutex> lock(_mutex);
    if (_attached) {
        DesktopNativeHelper::sendMessage(name, params);
    } else {
        json_decref(params);
    }
}

void NativeReporter::detach() {
    std::lock_guard<std::mutex> lock(_mutex);
    _attached = false;
}

bool NativeReporter::isAttached() {
    std::lock_guard<std::mutex> lock(_mutex);
    return _attached;
}
