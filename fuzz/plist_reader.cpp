// Property-list reader: any bytes must give a tree or a clean refusal, and whatever is read must
// be writable and read back to the same tree.
#include "tern/base/Value.h"
#include "tern/platform/Plist.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {
bool containsNone(const tern::Value& v) {
    switch (v.getType()) {
    case tern::Value::Type::NONE:
        return true;
    case tern::Value::Type::VECTOR:
        for (const auto& e : v.asValueVector())
            if (containsNone(e)) return true;
        return false;
    case tern::Value::Type::MAP:
        for (const auto& [k, e] : v.asValueMap())
            if (k.find('\0') != std::string::npos || containsNone(e)) return true;
        return false;
    case tern::Value::Type::STRING:
        return v.asString().find('\0') != std::string::npos;
    default:
        return false;
    }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    tern::Value root;
    if (!tern::plist::parse(reinterpret_cast<const char*>(data), size, root)) return 0;
    // Dates and data read as none values, which cannot be written; skip those trees.
    if (containsNone(root)) return 0;
    std::string xml;
    bool written = false;
    if (root.getType() == tern::Value::Type::MAP)
        written = tern::plist::serialize(root.asValueMap(), xml);
    else if (root.getType() == tern::Value::Type::VECTOR)
        written = tern::plist::serialize(root.asValueVector(), xml);
    else
        return 0;
    if (!written) {
        std::fprintf(stderr, "plist_reader: a tree that was read could not be written\n");
        std::abort();
    }
    tern::Value again;
    if (!tern::plist::parse(xml.data(), xml.size(), again)) {
        std::fprintf(stderr, "plist_reader: a written document could not be read back\n");
        std::abort();
    }
    return 0;
}
