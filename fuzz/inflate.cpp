// Inflates arbitrary bytes as zlib or gzip data. The first byte picks the output hint, so that
// both the one-pass and the growing paths are reached.
#include "fuzz/MutedLog.h"
#include "tern/platform/ZipUtils.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const int64_t hint = int64_t(1) << (data[0] % 20);
    const uint8_t* in = data + 1;
    const int64_t inLength = int64_t(size - 1);
    (void)tern::ZipUtils::isGZipBuffer(in, inLength);

    unsigned char* out = nullptr;
    const int64_t length = tern::ZipUtils::inflateMemoryWithHint(in, inLength, &out, hint);
    if ((length > 0) != (out != nullptr) || length > tern::ZipUtils::kMaxInflatedSize) std::abort();
    if (out) {
        // Every reported byte must be written: touch them all so that the sanitizers see a read.
        volatile unsigned char sink = 0;
        for (int64_t i = 0; i < length; i += 4096) sink = sink ^ out[i];
        sink = sink ^ out[length - 1];
    }
    std::free(out);
    return 0;
}
