// Event-style XML reader: any bytes must give balanced events or a clean refusal.
#include "tern/platform/SAXParser.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {
class Checker : public tern::SAXDelegator {
public:
    // A stack of the elements not yet closed, innermost last. After <a><b> it holds a, b, and the
    // next end must be b.
    std::vector<std::string> open;
    size_t bytes = 0;

    void startElement(void*, const char* name, const char** atts) override {
        // atts holds name and value pointers in turn and ends with a null name, hence the step of
        // two.
        for (const char** a = atts; *a; a += 2) bytes += std::strlen(a[0]) + std::strlen(a[1]);
        open.emplace_back(name);
    }
    void endElement(void*, const char* name) override {
        // The empty test comes first because back() needs an element.
        if (open.empty() || open.back() != name) {
            std::fprintf(stderr, "xml_reader: unbalanced end of %s\n", name);
            std::abort();
        }
        open.pop_back();
    }
    void textHandler(void*, const char* s, int len) override {
        if (len < 0) std::abort();
        for (int i = 0; i < len; ++i) bytes += static_cast<unsigned char>(s[i]) & 1;
    }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Checker checker;
    tern::SAXParser parser;
    parser.init("UTF-8");
    parser.setDelegator(&checker);
    const bool ok = parser.parse(reinterpret_cast<const char*>(data), size);
    // Only accepted input must be balanced. A refusal may come midway and leave names on the
    // stack.
    if (ok && !checker.open.empty()) {
        std::fprintf(stderr, "xml_reader: elements left open\n");
        std::abort();
    }
    return 0;
}
