// The relay link's input: bytes as they come off the socket, in chunks of any size, cut into lines
// and frames; and message bodies escaped for framing.
//
// The first byte picks the chunk size. Checks beyond the sanitizers: no line holds a line feed or passes
// the cap, and each reads back as itself once its line end is added; every frame is UTF-8 and its fields hold no
// framing character; an escaped body holds none either, and when the body is JSON the escaped text reads as the same
// JSON.
#include <jansson.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "native/net/RelayFraming.h"

namespace {

constexpr size_t kCap = 96;

void check(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "relay_lines: %s\n", what);
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    size_t chunk = size_t(data[0] % 17) + 1;
    std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);

    LineReader reader(kCap);
    RelayFrameBuffer frames(kCap * 2);
    std::vector<std::string> lines;
    std::string text;
    std::vector<std::string> fields;
    for (size_t at = 0; at < bytes.size(); at += chunk) {
        lines.clear();
        reader.feed(bytes.substr(at, chunk), lines);
        check(reader.pendingBytes() <= kCap + 1, "an unfinished line passed the cap and a CR");
        for (const std::string& line : lines) {
            check(line.size() <= kCap, "a line passed the cap");
            check(line.find('\n') == std::string::npos, "a line holds a line feed");
            // Written out again with its line end, a line reads back as itself.
            std::vector<std::string> again;
            LineReader(kCap).feed(line + "\r\n", again);
            check(again.size() == 1 && again[0] == line, "a line does not read back as itself");
            frames.append(line);
            for (;;) {
                RelayFrameBuffer::Result result = frames.next(text, fields);
                if (result == RelayFrameBuffer::Result::None) break;
                if (result != RelayFrameBuffer::Result::Frame) continue;
                check(isValidUtf8(text), "a frame is not UTF-8");
                check(!fields.empty(), "a frame without fields");
                for (const std::string& field : fields) {
                    check(field.find_first_of(";!\r\n") == std::string::npos, "a field holds a framing character");
                }
            }
        }
    }

    std::string escaped = escapeRelayBody(bytes);
    check(escaped.find_first_of(";!\r\n") == std::string::npos, "an escaped body holds a framing character");
    json_t* original = json_loadb(bytes.data(), bytes.size(), JSON_DECODE_ANY | JSON_ALLOW_NUL, nullptr);
    if (original) {
        json_t* relayed = json_loadb(escaped.data(), escaped.size(), JSON_DECODE_ANY | JSON_ALLOW_NUL, nullptr);
        check(relayed && json_equal(original, relayed), "the escaped body reads as other JSON");
        json_decref(relayed);
        json_decref(original);
    }
    return 0;
}
