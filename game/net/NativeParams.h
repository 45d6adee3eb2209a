#pragma once
// Reads the parameter map of a platform message with each entry's kind tested first: the texts in
// it come from peers. The first missing or mistyped entry marks the reader failed and logs one line
// naming the message (none when the message name is empty).
#include <cstddef>
#include <string>

#include "rapidjson/fwd.h"
#include "tern/base/Value.h"

class NativeParams {
public:
    NativeParams(const tern::Value& params, const char* message);

    bool ok() const { return _ok; }
    bool has(const char* key) const;
    // A string entry.
    std::string text(const char* key);
    std::string textOr(const char* key, const std::string& fallback) const;
    // An integer entry, or a boolean (0 or 1), or the decimal text of one.
    int integer(const char* key);
    int integerOr(const char* key, int fallback) const;
    // A list entry; null (and failed) when it is missing or not a list.
    const tern::ValueVector* list(const char* key);

private:
    const tern::Value* entry(const char* key) const;
    void fail(const char* key, const char* reason);
    static bool toInteger(const tern::Value& value, int& out);

    const tern::Value& _params;
    const char* _message;
    bool _ok = true;
};

// Reads a platform message's "message" parameter, a peer's text, into `doc`: false for a missing,
// short, keep-open or oversized text (more than `maxBytes`), text that is not JSON, or JSON that is
// neither an object nor an array.
bool getJsonFromIncomingNativeMessage(rapidjson::Document& doc, const tern::Value& params, size_t maxBytes);
// The same for the text itself.
bool getJsonFromIncomingText(rapidjson::Document& doc, const std::string& text, size_t maxBytes);
