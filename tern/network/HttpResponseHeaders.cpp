/*
 * Reads header lines one at a time and keeps the status and fields of the latest response. The
 * parser classifies a line; addLine then starts afresh on a status line, stores a field, or lets
 * the blank line decide whether the response is final.
 */
#include "tern/base/AsciiCase.h"
#include "tern/network/HttpResponseHeadersInternal.h"

#include <cctype>
#include <cstdlib>

namespace tern::network {

HttpHeaderLine parseHttpHeaderLine(const char* bytes, size_t length) {
    std::string line(bytes, length);
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
    HttpHeaderLine parsed;
    if (line.rfind("HTTP/", 0) == 0) {
        parsed.kind = HttpHeaderLine::Kind::Status;
        const size_t space = line.find(' ');
        // "HTTP/1.1 404 Not Found" gives 404, since strtoll stops at the space after the digits.
        if (space != std::string::npos) parsed.status = std::strtoll(line.c_str() + space + 1, nullptr, 10);
        return parsed;
    }
    if (line.empty()) {
        parsed.kind = HttpHeaderLine::Kind::End;
        return parsed;
    }
    const size_t colon = line.find(':');
    if (colon == std::string::npos) return parsed;
    parsed.kind = HttpHeaderLine::Kind::Field;
    size_t valueStart = colon + 1;
    while (valueStart < line.size() && line[valueStart] == ' ') ++valueStart;
    parsed.name = line.substr(0, colon);
    parsed.value = line.substr(valueStart);
    return parsed;
}

bool HttpResponseHeaders::addLine(const char* bytes, size_t length) {
    HttpHeaderLine line = parseHttpHeaderLine(bytes, length);
    switch (line.kind) {
    case HttpHeaderLine::Kind::Status:
        _status = line.status;
        _fields.clear();
        return false;
    case HttpHeaderLine::Kind::End: {
        // The lookup relies on the capitals set below, so "location" is found too. A 302 with a
        // Location returns false, a 304 without one returns true, and a 100 fails the test for
        // 200.
        const bool followed = _status >= 300 && _status < 400 && _fields.count("Location") > 0;
        return _status >= 200 && !followed;
    }
    case HttpHeaderLine::Kind::Field: {
        bool upper = true;
        for (char& c : line.name) {
            c = upper ? asciiToUpper(c) : asciiToLower(c);
            upper = c == '-';
        }
        _fields[line.name] = std::move(line.value);
        return false;
    }
    case HttpHeaderLine::Kind::Other:
        break;
    }
    return false;
}

}  // namespace tern::network
