// The native bridge's JSON mapping: any JSON text a platform message could carry, converted to the
// game's values and back, queued and run as a message, and read by the platform side's lenient
// parameter readers.
//
// Checks beyond the sanitizers: a tree nested past the bridge's limit never crosses; the conversion is
// stable after one round trip (JSON -> value -> JSON -> value -> JSON gives the same JSON twice); a
// message whose parameters cross reaches its handler exactly once.
#include <jansson.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "game/bridge/NativeHelper.h"
#include "native/platform/DesktopNativeHelper.h"
#include "tern/base/Log.h"

namespace {

int handled = 0;

// Container nesting, walked without recursion.
int depthOf(json_t* root) {
    int deepest = 0;
    std::vector<std::pair<json_t*, int>> pending{{root, 0}};
    while (!pending.empty()) {
        auto [json, depth] = pending.back();
        pending.pop_back();
        if (json_is_object(json)) {
            deepest = std::max(deepest, depth + 1);
            for (void* it = json_object_iter(json); it; it = json_object_iter_next(json, it)) {
                pending.push_back({json_object_iter_value(it), depth + 1});
            }
        } else if (json_is_array(json)) {
            deepest = std::max(deepest, depth + 1);
            for (size_t i = 0; i < json_array_size(json); ++i) pending.push_back({json_array_get(json, i), depth + 1});
        }
    }
    return deepest;
}

void check(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "bridge_json: %s\n", what);
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    tern::setLogEnabled(false);
    NativeHelper::addSelector(
        "fuzz", "fuzzMessage", [](tern::Node*, tern::Value) { ++handled; }, nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    json_error_t error;
    json_t* json = json_loadb(reinterpret_cast<const char*>(data), size, JSON_DECODE_ANY | JSON_ALLOW_NUL, &error);
    if (json == nullptr) return 0;
    bool crosses = depthOf(json) <= NativeHelper::kMaxJsonDepth;

    tern::Value value = NativeHelper::getValueFromJson(json);
    if (!crosses) check(value.isNull(), "a tree past the nesting limit crossed");
    json_t* once = NativeHelper::getJsonFromValue(value);
    json_t* twice = NativeHelper::getJsonFromValue(NativeHelper::getValueFromJson(once));
    check((once == nullptr) == (twice == nullptr), "the round trip lost or made a tree");
    if (once) check(json_equal(once, twice), "the round trip is not stable");
    json_decref(once);
    json_decref(twice);

    handled = 0;
    json_t* name = json_string("fuzzMessage");
    NativeHelper::handleMessage(name, json);
    json_decref(name);
    NativeHelper::update(0.0f);
    check(handled == (crosses ? 1 : 0), "a message was not handled exactly once");

    NativeParams params(json_is_object(json) ? json : nullptr);
    for (const char* key : {"port", "restart", "update", "message", "clientUID", ""}) {
        (void)params.getInt(key);
        (void)params.getFlag(key);
        (void)params.getString(key);
    }
    json_decref(json);
    return 0;
}
