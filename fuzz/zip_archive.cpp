// Opens arbitrary bytes as a zip archive held in memory, walks every entry and reads every listed
// entry in both forms. Whatever an entry yields must agree between the two forms.
#include "fuzz/MutedLog.h"
#include "tern/platform/FileUtils.h"
#include "tern/platform/ZipFile.h"

#include <minizip/unzip.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::unique_ptr<tern::ZipFile> zip(tern::ZipFile::createWithBuffer(data, size));
    if (!zip) return 0;

    std::vector<std::string> names;
    // The central directory may claim far more entries than the bytes hold; the walk is bounded.
    for (std::string name = zip->getFirstFilename(); !name.empty() && names.size() < 10000;
         name = zip->getNextFilename()) {
        unz_file_info info;
        std::string current;
        zip->getCurrentFileInfo(&current, &info);
        names.push_back(name);
    }
    for (const std::string& name : names) {
        if (!zip->fileExists(name)) continue;  // cut names and duplicates
        int64_t length = -1;
        unsigned char* bytes = zip->getFileData(name, &length);
        std::string viaBuffer;
        tern::ResizableBufferAdapter<std::string> adapter(&viaBuffer);
        const bool ok = zip->getFileData(name, &adapter);
        if ((bytes != nullptr) != ok || (bytes && length > int64_t(tern::ZipFile::kMaxEntrySize))) std::abort();
        if (bytes && (viaBuffer.size() != size_t(length) || std::memcmp(viaBuffer.data(), bytes, size_t(length)) != 0))
            std::abort();
        if (!bytes && length != 0) std::abort();
        std::free(bytes);
    }
    zip->setFilter("a");
    return 0;
}
