#pragma once
// One HTTP request run in the main thread's frames, collecting what comes back: the last response's
// header fields, status and status text, its body, an error for a status outside 200 to 299, the
// connection's own error, and a flag that the transfer has ended. It can pin the server's
// certificate to a DER certificate among the application's resources. Main thread only.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tern/base/Ref.h"

namespace tern {
class Scheduler;
}

namespace tern::network {

class HttpAsynConnectionTransfer;

// An error with its domain, code and text.
struct ConnectionError {
    std::string domain;
    int64_t code = 0;
    std::string localizedDescription;
};

class HttpAsynConnection : public Ref {
public:
    // What to fetch; redirects are followed.
    struct URLRequest {
        std::string url;
        std::string method = "GET";
        std::vector<std::string> headers;  // complete lines
        std::vector<char> body;
        int timeoutInterval = 60;  // seconds without progress
    };

    HttpAsynConnection();
    ~HttpAsynConnection() override;

    // Clears finish, the body, the chunk count and both errors and starts the request; the header
    // fields, status and status text keep their values until the next response arrives.
    void startRequest(const URLRequest& request);

    // The transfer's events, in the order they happen.
    void didReceiveResponse(int64_t statusCode, const std::map<std::string, std::string>& headerFields);
    void didReceiveData(const char* bytes, size_t length);
    void didFailWithError(const ConnectionError& error);
    void connectionDidFinishLoading();

    bool finish() const { return _finish; }
    void setFinish(bool value) { _finish = value; }
    const std::string& srcURL() const { return _srcURL; }
    void setSrcURL(const std::string& value) { _srcURL = value; }
    // A certificate's resource name without ".der"; empty trusts the system's authorities.
    const std::string& sslFile() const { return _sslFile; }
    void setSslFile(const std::string& value) { _sslFile = value; }
    const std::map<std::string, std::string>& responseHeader() const { return _responseHeader; }
    void setResponseHeader(const std::map<std::string, std::string>& value) { _responseHeader = value; }
    const std::vector<char>& responseData() const { return _responseData; }
    void setResponseData(const std::vector<char>& value) { _responseData = value; }
    int64_t getDataTime() const { return _getDataTime; }
    int64_t responseCode() const { return _responseCode; }
    const std::string& statusString() const { return _statusString; }
    void setStatusString(const std::string& value) { _statusString = value; }
    // Null when there is none.
    const ConnectionError* responseError() const { return _responseError.get(); }
    void setResponseError(const ConnectionError* value);
    const ConnectionError* connError() const { return _connError.get(); }
    void setConnError(const ConnectionError* value);
    // A scheduler a caller may keep here (retained); the connection itself runs in the director's.
    Scheduler* runLoop() const { return _runLoop; }
    void setRunLoop(Scheduler* value);

    // The text a status stands for, in lower case ("not found" for 404).
    static std::string localizedStringForStatusCode(int64_t statusCode);

private:
    friend class HttpAsynConnectionTransfer;

    void update();
    void stopTransfer();

    bool _finish = false;
    std::string _srcURL;
    std::string _sslFile;
    std::map<std::string, std::string> _responseHeader;
    std::vector<char> _responseData;
    int64_t _getDataTime = 0;
    int64_t _responseCode = 0;
    std::string _statusString;
    std::unique_ptr<ConnectionError> _responseError;
    std::unique_ptr<ConnectionError> _connError;
    std::unique_ptr<HttpAsynConnectionTransfer> _conn;
    Scheduler* _runLoop = nullptr;    // retained
    Scheduler* _scheduler = nullptr;  // retained while a transfer runs
};

}  // namespace tern::network
