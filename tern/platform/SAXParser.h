#pragma once
// An event-style XML reader: the document is parsed whole (tinyxml2, entities expanded, whitespace
// kept) and then reported to a delegate as element starts, element ends and texts in document
// order. The tile-map reader is its user. Each parse is independent; no shared state.
#include <string>

namespace tern {

// Receives the events of a parse. ctx is the SAXParser that reports.
class SAXDelegator {
public:
    virtual ~SAXDelegator() = default;
    // atts holds name, value, name, value ... in document order, then a null pointer. The array
    // and its texts live only during the call.
    virtual void startElement(void* ctx, const char* name, const char** atts) = 0;
    virtual void endElement(void* ctx, const char* name) = 0;
    // One text node (CDATA included), entities expanded; len bytes, not zero-terminated for the
    // receiver's purposes.
    virtual void textHandler(void* ctx, const char* s, int len) = 0;
};

class SAXParser {
public:
    // The encoding name is ignored (documents are UTF-8); always true.
    bool init(const char* encoding);
    // The delegate of later parses; not retained. Must be set before parse.
    void setDelegator(SAXDelegator* delegator) { _delegator = delegator; }

    // False, with no event, when the XML library rejects the document.
    bool parse(const char* xmlData, size_t dataLength);
    // False, with no event, when the file gives no bytes; else as the in-memory parse.
    bool parse(const std::string& filename);

    // Forwarders to the delegate of the parser given as ctx.
    static void startElement(void* ctx, const char* name, const char** atts);
    static void endElement(void* ctx, const char* name);
    static void textHandler(void* ctx, const char* s, int len);

private:
    SAXDelegator* _delegator = nullptr;
};

}  // namespace tern
