#pragma once
// A response's header block as libcurl hands it to a header callback, one line a call: the line's
// reading (status line, the blank line that ends a block, a field), and the block of the
// asynchronous connection, which keeps only the responses the request itself gets.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

namespace tern::network {

struct HttpHeaderLine {
    enum class Kind { Status, End, Field, Other };
    Kind kind = Kind::Other;
    int64_t status = 0;  // a status line's code; 0 when it has none
    std::string name;    // a field's name as written
    std::string value;   // a field's value without the spaces after the colon
};

// The line without its line end.
HttpHeaderLine parseHttpHeaderLine(const char* bytes, size_t length);

class HttpResponseHeaders {
public:
    // Takes one line; true when it ended a response of the request (not an interim answer, nor a
    // redirect that is followed), whose status and fields are then those kept here.
    bool addLine(const char* bytes, size_t length);

    int64_t status() const { return _status; }
    // Names in canonical capitals ("content-type" gives "Content-Type"); the last of a name wins.
    const std::map<std::string, std::string>& fields() const { return _fields; }

private:
    int64_t _status = 0;
    std::map<std::string, std::string> _fields;
};

}  // namespace tern::network
