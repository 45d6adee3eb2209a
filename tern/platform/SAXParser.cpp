/*
 * Reports an XML document to a delegate as a series of start, end and text events. parse builds
 * the complete tinyxml2 tree in a local document and sends an XmlSaxHandler through it; the
 * handler calls the static forwarders of SAXParser, which reach the delegate through the parser
 * given as ctx. The names and texts in the events point into that tree, which is gone once parse
 * returns.
 */
#include "tern/platform/SAXParser.h"

#include "tern/base/Data.h"
#include "tern/base/Macros.h"
#include "tern/platform/FileUtils.h"

#include <tinyxml2.h>

#include <climits>
#include <cstring>
#include <vector>

namespace tern {

// Walks a parsed document and turns each node into one event for the parser's delegate.
class XmlSaxHandler : public tinyxml2::XMLVisitor {
public:
    ~XmlSaxHandler() override = default;

    void setSAXParserImp(SAXParser* parser) { _parser = parser; }

    bool VisitEnter(const tinyxml2::XMLElement& element, const tinyxml2::XMLAttribute* firstAttribute) override {
        // Refilled per element, its memory kept for the next: the delegate may keep nothing from it
        // after the call.
        _attributes.clear();
        for (const tinyxml2::XMLAttribute* attr = firstAttribute; attr; attr = attr->Next()) {
            _attributes.push_back(attr->Name());
            _attributes.push_back(attr->Value());
        }
        // Thanks to this entry an element without attributes still gets a valid array, holding
        // just the null.
        _attributes.push_back(nullptr);
        SAXParser::startElement(_parser, element.Value(), _attributes.data());
        // True makes tinyxml2 go on into the children; false would skip them.
        return true;
    }

    bool VisitExit(const tinyxml2::XMLElement& element) override {
        SAXParser::endElement(_parser, element.Value());
        return true;
    }

    bool Visit(const tinyxml2::XMLText& text) override {
        const char* s = text.Value();
        const size_t len = std::strlen(s);
        // The event's length is an int, so a longer text is cut at INT_MAX.
        SAXParser::textHandler(_parser, s, len > INT_MAX ? INT_MAX : static_cast<int>(len));
        return true;
    }

    // A document-type declaration and other unknown constructs give no event.
    bool Visit(const tinyxml2::XMLUnknown&) override { return true; }

private:
    SAXParser* _parser = nullptr;
    std::vector<const char*> _attributes;
};

bool SAXParser::init(const char* /*encoding*/) { return true; }

bool SAXParser::parse(const char* xmlData, size_t dataLength) {
    TN_ASSERT(_delegator != nullptr, "SAXParser: set a delegator before parsing");
    if (!xmlData || dataLength == 0) return false;
    tinyxml2::XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
    if (document.Parse(xmlData, dataLength) != tinyxml2::XML_SUCCESS) return false;
    // Document and handler belong to this call, so a delegate may start another parse on the same
    // parser from within an event.
    XmlSaxHandler handler;
    handler.setSAXParserImp(this);
    return document.Accept(&handler);
}

bool SAXParser::parse(const std::string& filename) {
    FileUtils* files = FileUtils::getInstance();
    if (!files) return false;
    const Data data = files->getDataFromFile(filename);
    if (data.isNull()) return false;
    return parse(reinterpret_cast<const char*>(data.getBytes()), static_cast<size_t>(data.getSize()));
}

// The cast is unchecked: ctx must be a SAXParser with its delegate set.
void SAXParser::startElement(void* ctx, const char* name, const char** atts) {
    auto* parser = static_cast<SAXParser*>(ctx);
    parser->_delegator->startElement(ctx, name, atts);
}

void SAXParser::endElement(void* ctx, const char* name) {
    auto* parser = static_cast<SAXParser*>(ctx);
    parser->_delegator->endElement(ctx, name);
}

void SAXParser::textHandler(void* ctx, const char* s, int len) {
    auto* parser = static_cast<SAXParser*>(ctx);
    parser->_delegator->textHandler(ctx, s, len);
}

}  // namespace tern
