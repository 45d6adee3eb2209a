/*
 * Turns XML property lists into Value trees and back. For reading, parse lets tinyxml2 build the
 * whole document, finds the one object inside the root element and hands it to convertElement,
 * which recurses through convertDict and convertArray with depth, reading mode and error target in
 * a Context. The tree grows in a local Value that is moved to the caller at the very end. For
 * writing, a Writer walks the tree and appends to the caller's string, which it clears on failure.
 * In both directions a failure sets its reason where it is found and travels up as false.
 */
#include "tern/platform/Plist.h"

#include <tinyxml2.h>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

namespace tern::plist {

namespace {

using tinyxml2::XMLElement;
using tinyxml2::XMLNode;

// tinyxml2 stops at 100 levels already; this keeps the recursion bounded should that change.
constexpr int kMaxDepth = 128;

// Stores the reason if the caller asked for one and returns false, so a failing step is a single
// return statement.
bool fail(std::string* error, std::string reason) {
    if (error) *error = std::move(reason);
    return false;
}

// These four characters are XML's white space; anything else, a no-break space included, counts as
// content. An empty text is blank.
bool isBlank(const char* text) {
    for (; *text; ++text) {
        if (*text != ' ' && *text != '\t' && *text != '\n' && *text != '\r') return false;
    }
    return true;
}

// The result is a view into the caller's characters and must not outlive them. A text of blanks
// gives an empty view.
std::string_view trim(std::string_view s) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

// The concatenated text of an element whose content may only be text, CDATA and comments.
bool elementText(const XMLElement* element, std::string& out, std::string* error) {
    // convertDict passes the same string for one key after another, so the previous text has to go
    // first.
    out.clear();
    // Comments and CDATA sections split the content into several nodes: "ab", a comment and a
    // CDATA section holding "c" give "abc".
    for (const XMLNode* node = element->FirstChild(); node; node = node->NextSibling()) {
        if (node->ToText()) {
            out += node->Value();
        } else if (!node->ToComment()) {
            return fail(error, std::string("<") + element->Name() + "> holds markup");
        }
    }
    return true;
}

// Only blanks and comments may stand between the elements of a dict, an array or the plist.
bool checkFiller(const XMLNode* node, const char* parent, std::string* error) {
    if (node->ToComment()) return true;
    // A CDATA section is refused here even if it holds nothing but blanks.
    if (node->ToText() && !node->ToText()->CData() && isBlank(node->Value())) return true;
    return fail(error, std::string("text or markup between the elements of <") + parent + ">");
}

// An integer beyond 32 bits saturates, or (exact) fails.
bool parseInteger(std::string_view text, Value& out, bool exact) {
    text = trim(text);
    // from_chars takes no leading plus, so it is dropped here; a lone "+" leaves nothing and is
    // refused.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return false;
    // Parse as unsigned magnitude so that any run of digits saturates instead of failing.
    const bool negative = text.front() == '-';
    if (negative) text.remove_prefix(1);
    if (text.empty()) return false;
    // The digits are checked before the conversion because the out-of-range branch below does not
    // look at where from_chars stopped: an overlong number with a letter behind it would saturate
    // instead of being refused.
    for (char c : text) {
        if (c < '0' || c > '9') return false;
    }
    uint64_t magnitude = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
    if (ec == std::errc::result_out_of_range)
        magnitude = UINT64_MAX;
    else if (ec != std::errc() || end != text.data() + text.size())
        return false;
    // The negative side reaches one further: 2147483648 for a negative number, 2147483647
    // otherwise. So -2147483648 passes the exact test and 2147483648 does not.
    const uint64_t largest = negative ? uint64_t(INT_MAX) + 1 : uint64_t(INT_MAX);
    if (exact && magnitude > largest) return false;
    int value;
    if (negative) {
        // The limit itself takes the INT_MIN branch, since 2147483648 does not fit in an int that
        // could then be negated. -3000000000 ends here as -2147483648, and 3000000000 below as
        // 2147483647.
        value = magnitude >= largest ? INT_MIN : -static_cast<int>(magnitude);
    } else {
        value = magnitude >= largest ? INT_MAX : static_cast<int>(magnitude);
    }
    out = Value(value);
    return true;
}

bool parseReal(std::string_view text, Value& out) {
    text = trim(text);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return false;
    double value = 0;
    // from_chars reads "nan", "inf" and "infinity" too, and never depends on the locale.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec == std::errc::result_out_of_range) {
        // Too large or too small for a double: keep the sign, saturate to infinity or zero.
        const bool negative = text.front() == '-';
        // from_chars leaves value untouched when the result is out of range, so the sign of the
        // exponent tells which way it went: 1e-999 becomes 0 and -1e999 becomes minus infinity.
        const bool tiny = text.find_first_of("eE") != std::string_view::npos &&
                          text.find('-', text.find_first_of("eE")) != std::string_view::npos;
        value = tiny ? (negative ? -0.0 : 0.0) : (negative ? -HUGE_VAL : HUGE_VAL);
    } else if (ec != std::errc() || end != text.data() + text.size()) {
        // Also reached for "1.5x": from_chars reads 1.5 and stops at the x, so end is not the end
        // of the text.
        return false;
    }
    out = Value(value);
    return true;
}

// How far a conversion may go: its depth so far and what it may read.
struct Context {
    // 0 for the object directly inside the plist element.
    int depth = 0;
    Reading reading = Reading::Lenient;
    std::string* error = nullptr;
    // Returns a changed copy, so the children of one container all start from the same depth.
    Context deeper() const { return Context{depth + 1, reading, error}; }
};

// After a false result out may already hold something, for example a saturated integer that the
// exact reading then refused. Callers therefore pass a local value and drop it.
bool convertElement(const XMLElement* element, Value& out, const Context& context);

bool convertDict(const XMLElement* element, Value& out, const Context& context) {
    std::string* error = context.error;
    ValueMap map;
    const XMLElement* pendingKey = nullptr;
    std::string key;
    for (const XMLNode* node = element->FirstChild(); node; node = node->NextSibling()) {
        const XMLElement* child = node->ToElement();
        if (!child) {
            if (!checkFiller(node, "dict", error)) return false;
            continue;
        }
        // Keys and values must alternate: pendingKey is null while a key is expected and set while
        // its value is. Blanks and comments between the two do not change that state.
        if (!pendingKey) {
            if (std::strcmp(child->Name(), "key") != 0) {
                return fail(error, std::string("<") + child->Name() + "> where <dict> expects a <key>");
            }
            if (!elementText(child, key, error)) return false;
            pendingKey = child;
            continue;
        }
        Value value;
        if (!convertElement(child, value, context.deeper())) return false;
        map[key] = std::move(value);  // a repeated key keeps its last value
        pendingKey = nullptr;
    }
    // Catches a dict that ends on a key; without this test the last key would vanish silently.
    if (pendingKey) return fail(error, "<key>" + key + "</key> without a value");
    out = Value(std::move(map));
    return true;
}

bool convertArray(const XMLElement* element, Value& out, const Context& context) {
    std::string* error = context.error;
    ValueVector vector;
    for (const XMLNode* node = element->FirstChild(); node; node = node->NextSibling()) {
        const XMLElement* child = node->ToElement();
        if (!child) {
            if (!checkFiller(node, "array", error)) return false;
            continue;
        }
        // The slot is added first and filled in place. The reference from back() stays valid
        // because nested conversions grow vectors of their own, not this one.
        vector.emplace_back();
        if (!convertElement(child, vector.back(), context.deeper())) return false;
    }
    out = Value(std::move(vector));
    return true;
}

// Containers go to their own functions; the rest are leaves whose text is gathered before the name
// is examined. An unknown element with child elements is thus reported as holding markup, not as
// unknown.
bool convertElement(const XMLElement* element, Value& out, const Context& context) {
    std::string* error = context.error;
    // Depth 128 still passes, 129 fails.
    if (context.depth > kMaxDepth) return fail(error, "nesting too deep");
    const std::string_view name = element->Name();
    if (name == "dict") return convertDict(element, out, context);
    if (name == "array") return convertArray(element, out, context);
    const bool exact = context.reading == Reading::WritableBack;

    std::string text;
    if (!elementText(element, text, error)) return false;
    if (name == "string") {
        // Not trimmed, unlike the other leaves: blanks and line breaks belong to the string.
        out = Value(text);
        return true;
    }
    if (name == "integer") {
        if (!parseInteger(text, out, false)) return fail(error, "<integer> holds \"" + text + "\"");
        // The first call separates malformed text from numbers, the second just decides whether
        // the number fits, which gives the two cases different messages. 4294967295 is refused
        // here under WritableBack, while Lenient keeps it as 2147483647.
        if (exact && !parseInteger(text, out, true)) {
            return fail(error, "<integer> " + std::string(trim(text)) + " does not fit in 32 bits");
        }
        return true;
    }
    if (name == "real") {
        if (!parseReal(text, out)) return fail(error, "<real> holds \"" + text + "\"");
        return true;
    }
    if (name == "true" || name == "false") {
        if (!trim(text).empty()) return fail(error, std::string("<") + element->Name() + "> is not empty");
        out = Value(name == "true");
        return true;
    }
    if (name == "date" || name == "data") {
        if (exact) return fail(error, std::string("<") + element->Name() + ">, which cannot be written back");
        out = Value();  // no Value kind for these: the entry stays, as none
        return true;
    }
    return fail(error, std::string("unknown element <") + element->Name() + ">");
}

// Writing.

class Writer {
public:
    // Both targets are borrowed and must outlive the writer.
    explicit Writer(std::string& out, std::string* error) : _out(out), _error(error) {}

    // Exactly one of the two pointers must be set; the vector is dereferenced when map is null.
    // Whatever out held before is replaced.
    bool document(const ValueMap* map, const ValueVector* vector) {
        _out =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
            "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
            "<plist version=\"1.0\">\n";
        const bool ok = map ? writeMap(*map, 0) : writeVector(*vector, 0);
        if (!ok) {
            // Elements are appended as the walk goes, so a failure deep in the tree has already
            // left text behind; clearing it keeps a half document from reaching the caller.
            _out.clear();
            return false;
        }
        _out += "</plist>\n";
        return true;
    }

private:
    void indent(int depth) { _out.append(static_cast<size_t>(depth), '\t'); }

    bool escaped(const std::string& text) {
        for (char ch : text) {
            // Where char is signed, bytes from 0x80 up would be negative and pass for control
            // characters. As unsigned they reach the last branch, which copies UTF-8 sequences
            // unchanged.
            const auto c = static_cast<unsigned char>(ch);
            switch (c) {
            case '&':
                _out += "&amp;";
                break;
            case '<':
                _out += "&lt;";
                break;
            case '>':
                _out += "&gt;";
                break;
            case '\r':
                _out += "&#13;";
                break;  // a raw CR would read back as LF
            case 0:
                return fail(_error, "a string or key holds a zero byte");
            default:
                if (c < 0x20 && c != '\t' && c != '\n') {
                    // The longest reference, for byte 31, takes five characters and a terminator.
                    char ref[8];
                    std::snprintf(ref, sizeof(ref), "&#%u;", c);
                    _out += ref;
                } else {
                    _out += ch;
                }
            }
        }
        return true;
    }

    // Tags and text share one line because blanks added around the text would become part of a
    // string or key when read back. The name is written unescaped, so it has to be a plain element
    // name.
    bool element(const char* name, const std::string& text, int depth) {
        indent(depth);
        _out += '<';
        _out += name;
        _out += '>';
        if (!escaped(text)) return false;
        _out += "</";
        _out += name;
        _out += ">\n";
        return true;
    }

    // The type decides how many digits come out: the float 0.1f is written as 0.1, while the same
    // value widened to double would become 0.10000000149011612.
    template <typename T>
    std::string number(T value) {
        if (std::isnan(value)) return "nan";
        // parseReal reads both forms back: it drops the plus itself, and from_chars knows
        // "infinity" with or without a minus.
        if (std::isinf(value)) return value > 0 ? "+infinity" : "-infinity";
        // The shortest form of a double needs at most 24 characters, so to_chars cannot run out of
        // room here and its error code is not looked at.
        char buffer[64];
        // Shortest text that reads back to the same number; never localised.
        const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
        return std::string(buffer, result.ptr);
    }

    bool writeMap(const ValueMap& map, int depth) {
        if (map.empty()) {
            indent(depth);
            _out += "<dict/>\n";
            return true;
        }
        // Sorted keys make the file the same for the same map.
        std::vector<const ValueMap::value_type*> entries;
        entries.reserve(map.size());
        // Sorting pointers avoids copying whole subtrees; they stay valid as the map is not
        // changed meanwhile.
        for (const auto& entry : map) entries.push_back(&entry);
        std::sort(entries.begin(), entries.end(), [](auto* a, auto* b) { return a->first < b->first; });
        indent(depth);
        _out += "<dict>\n";
        for (const auto* entry : entries) {
            // Key first, then its value: the alternation that convertDict insists on.
            if (!element("key", entry->first, depth + 1)) return false;
            if (!writeValue(entry->second, depth + 1)) return false;
        }
        indent(depth);
        _out += "</dict>\n";
        return true;
    }

    bool writeVector(const ValueVector& vector, int depth) {
        if (vector.empty()) {
            indent(depth);
            _out += "<array/>\n";
            return true;
        }
        indent(depth);
        _out += "<array>\n";
        for (const auto& value : vector) {
            if (!writeValue(value, depth + 1)) return false;
        }
        indent(depth);
        _out += "</array>\n";
        return true;
    }

    // Kinds are not all kept over a round trip: BYTE and UNSIGNED come back as INTEGER, FLOAT as
    // DOUBLE. An unsigned 3000000000 is written in full, but parse returns 2147483647 for it, or
    // rejects the document under WritableBack.
    bool writeValue(const Value& value, int depth) {
        switch (value.getType()) {
        case Value::Type::BYTE:
            return element("integer", std::to_string(unsigned(value.asByte())), depth);
        case Value::Type::INTEGER:
            return element("integer", std::to_string(value.asInt()), depth);
        case Value::Type::UNSIGNED:
            return element("integer", std::to_string(value.asUnsignedInt()), depth);
        case Value::Type::FLOAT:
            return element("real", number(value.asFloat()), depth);
        case Value::Type::DOUBLE:
            return element("real", number(value.asDouble()), depth);
        case Value::Type::BOOLEAN:
            indent(depth);
            _out += value.asBool() ? "<true/>\n" : "<false/>\n";
            return true;
        case Value::Type::STRING:
            return element("string", value.asString(), depth);
        case Value::Type::VECTOR:
            return writeVector(value.asValueVector(), depth);
        case Value::Type::MAP:
            return writeMap(value.asValueMap(), depth);
        case Value::Type::NONE:
            return fail(_error, "the tree holds a none value");
        case Value::Type::INT_KEY_MAP:
            return fail(_error, "the tree holds an int-keyed map");
        }
        // Reached when the type is none of the enumerators above.
        return fail(_error, "the tree holds a value of unknown kind");
    }

    std::string& _out;
    std::string* _error;
};

}  // namespace

bool parse(const char* bytes, size_t size, Value& root, std::string* error, Reading reading) {
    if (!bytes || size == 0) return fail(error, "no bytes");
    // The first argument turns entity expansion on; preserved white space lets strings keep
    // theirs.
    tinyxml2::XMLDocument doc(true, tinyxml2::PRESERVE_WHITESPACE);
    if (doc.Parse(bytes, size) != tinyxml2::XML_SUCCESS) {
        return fail(error, std::string("not XML: ") + (doc.ErrorStr() ? doc.ErrorStr() : "parse error"));
    }
    const XMLElement* plistElement = nullptr;
    // The XML declaration, the document type and comments are passed over. tinyxml2 accepts
    // several root elements, so they are counted here.
    for (const XMLNode* node = doc.FirstChild(); node; node = node->NextSibling()) {
        if (const XMLElement* element = node->ToElement()) {
            if (plistElement) return fail(error, "more than one root element");
            plistElement = element;
        }
    }
    if (!plistElement || std::strcmp(plistElement->Name(), "plist") != 0) {
        return fail(error, "the root element is not <plist>");
    }
    const XMLElement* top = nullptr;
    for (const XMLNode* node = plistElement->FirstChild(); node; node = node->NextSibling()) {
        const XMLElement* element = node->ToElement();
        if (!element) {
            if (!checkFiller(node, "plist", error)) return false;
            continue;
        }
        // The loop goes on after the first object so that a second one is noticed rather than
        // ignored.
        if (top) return fail(error, "<plist> holds more than one object");
        top = element;
    }
    if (!top) return fail(error, "<plist> holds no object");
    Value result;
    if (!convertElement(top, result, Context{0, reading, error})) return false;
    root = std::move(result);
    return true;
}

// The null argument tells document which kind of top-level object to write.
bool serialize(const ValueMap& dict, std::string& out, std::string* error) {
    return Writer(out, error).document(&dict, nullptr);
}

bool serialize(const ValueVector& array, std::string& out, std::string* error) {
    return Writer(out, error).document(nullptr, &array);
}

}  // namespace tern::plist
