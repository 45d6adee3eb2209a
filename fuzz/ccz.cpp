// Unpacks arbitrary bytes as CCZ data. The first byte says whether a key is set, so that the
// enciphered path is reached as well as the refusal without a key.
#include "fuzz/MutedLog.h"
#include "tern/platform/ZipUtils.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    if (data[0] & 1)
        tern::ZipUtils::setPvrEncryptionKey(0x0BADF00D, 0xFEEDFACE, 0x12345678, 0x9ABCDEF0);
    else
        tern::ZipUtils::setPvrEncryptionKey(0, 0, 0, 0);
    const uint8_t* in = data + 1;
    const int64_t len = int64_t(size - 1);
    const bool isCCZ = tern::ZipUtils::isCCZBuffer(in, len);

    unsigned char* out = nullptr;
    const int length = tern::ZipUtils::inflateCCZBuffer(in, len, &out);
    if ((length >= 0) != (out != nullptr) || (length >= 0 && !isCCZ)) std::abort();
    if (length > 0) {
        volatile unsigned char sink = 0;
        for (int i = 0; i < length; i += 4096) sink = sink ^ out[i];
        sink = sink ^ out[length - 1];
    }
    std::free(out);
    return 0;
}
