#pragma once
// The engine's network clients: HTTP requests run on the HTTP client's worker thread and answer on
// the main thread (HttpClient); WebSocket connections run one service thread each (WebSocket);
// downloads run on the main thread's frame (DownloaderLinux).
//
// A request is filled on the main thread and handed to HttpClient::send; from then on it is only
// read. Callers create requests with plain `new` and release their reference right after sending:
// the client keeps the request alive until its callback has returned.
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "tern/base/Ref.h"

namespace tern::network {

class HttpClient;
class HttpResponse;

using SEL_HttpResponse = void (Ref::*)(HttpClient* client, HttpResponse* response);
using HttpRequestCallback = std::function<void(HttpClient* client, HttpResponse* response)>;

class HttpRequest : public Ref {
public:
    enum class Type { GET = 0, POST = 1, PUT = 2, DELETE = 3, UNKNOWN = 4 };

    // Holds one member-function callback; converts back to it.
    class _prxy {
    public:
        explicit _prxy(SEL_HttpResponse selector) : _selector(selector) {}
        operator SEL_HttpResponse() const { return _selector; }

    private:
        SEL_HttpResponse _selector;
    };

    HttpRequest() = default;
    ~HttpRequest() override;

    void setRequestType(Type type) { _requestType = type; }
    Type getRequestType() const { return _requestType; }
    // The complete URL, query string included.
    void setUrl(const std::string& url) { _url = url; }
    const char* getUrl() const { return _url.c_str(); }
    // The body of POST and PUT.
    void setRequestData(const char* buffer, size_t length) { _requestData.assign(buffer, buffer + length); }
    // Null when the body is empty.
    char* getRequestData() { return _requestData.empty() ? nullptr : _requestData.data(); }
    size_t getRequestDataSize() const { return _requestData.size(); }
    void setTag(const std::string& tag) { _tag = tag; }
    const char* getTag() const { return _tag.c_str(); }
    // Not owned.
    void setUserData(void* userData) { _userData = userData; }
    void* getUserData() const { return _userData; }
    // Retains the target (the new one before the old one goes).
    void setResponseCallback(Ref* target, SEL_HttpResponse selector) { doSetResponseCallback(target, selector); }
    // Used instead of the target and selector when set.
    void setResponseCallback(const HttpRequestCallback& callback) { _callback = callback; }
    Ref* getTarget() const { return _target; }
    _prxy getSelector() const { return _prxy(_selector); }
    const HttpRequestCallback& getCallback() const { return _callback; }
    // Extra header lines, each complete ("Name: value").
    void setHeaders(const std::vector<std::string>& headers) { _headers = headers; }
    std::vector<std::string> getHeaders() const { return _headers; }

protected:
    void doSetResponseCallback(Ref* target, SEL_HttpResponse selector);

    Type _requestType = Type::UNKNOWN;
    std::string _url;
    std::vector<char> _requestData;
    std::string _tag;
    Ref* _target = nullptr;  // retained
    SEL_HttpResponse _selector = nullptr;
    HttpRequestCallback _callback;
    void* _userData = nullptr;
    std::vector<std::string> _headers;
};

}  // namespace tern::network
