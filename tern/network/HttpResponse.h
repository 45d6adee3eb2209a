#pragma once
// What the HTTP client fills in for a request and hands to its callback on the main thread. It
// keeps its request alive; the callback must copy what it wants to keep, since the response is
// released right after the callback returns.
#include <cstdint>
#include <string>
#include <vector>

#include "tern/base/Ref.h"

namespace tern::network {

class HttpRequest;

class HttpResponse : public Ref {
public:
    // Retains the request (when not null).
    explicit HttpResponse(HttpRequest* request);
    ~HttpResponse() override;

    HttpRequest* getHttpRequest() const { return _request; }
    // True when the transfer completed with a status from 200 to 299.
    bool isSucceed() const { return _succeed; }
    // The body bytes in the order received.
    std::vector<char>* getResponseData() { return &_responseData; }
    // The raw header bytes of every response received for the request (redirects included).
    std::vector<char>* getResponseHeader() { return &_responseHeader; }
    // The HTTP status; -1 when none was obtained.
    int64_t getResponseCode() const { return _responseCode; }
    // The transfer's error text when the request failed.
    const char* getErrorBuffer() const { return _errorBuffer.c_str(); }
    // A text copy of the body; the client never fills it.
    const char* getResponseDataString() const { return _responseDataString.c_str(); }

    void setSucceed(bool value) { _succeed = value; }
    void setResponseCode(int64_t value) { _responseCode = value; }
    void setErrorBuffer(const char* value) { _errorBuffer = value ? value : ""; }
    void setResponseDataString(const char* value, size_t length) { _responseDataString.assign(value, length); }

private:
    HttpRequest* _request;  // retained
    bool _succeed = false;
    std::vector<char> _responseData;
    std::vector<char> _responseHeader;
    int64_t _responseCode = -1;
    std::string _errorBuffer;
    std::string _responseDataString;
};

}  // namespace tern::network
