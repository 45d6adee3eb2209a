#include "tern/network/HttpAsynConnection.h"

#include <curl/curl.h>

#include <cstdlib>

#include "tern/base/Data.h"
#include "tern/base/Log.h"
#include "tern/base/Macros.h"
#include "tern/base/base64.h"
#include "tern/network/HttpResponseHeadersInternal.h"
#include "tern/platform/FileUtils.h"
#include "tern/runtime/Scheduler.h"
#include "tern/scene/Director.h"

namespace tern::network {

namespace {

// A DER certificate as the PEM text libcurl takes; empty when the file cannot be read.
std::string pinnedCertificatePem(const std::string& sslFile) {
    FileUtils* files = FileUtils::getInstance();
    const std::string path = files->fullPathForFilename(sslFile + ".der");
    if (path.empty()) return {};
    const Data der = files->getDataFromFile(path);
    if (der.isNull()) return {};
    char* encoded = nullptr;
    base64Encode(der.getBytes(), static_cast<unsigned int>(der.getSize()), &encoded);
    if (!encoded) return {};
    std::string pem = "-----BEGIN CERTIFICATE-----\n";
    const std::string body = encoded;
    std::free(encoded);
    for (size_t i = 0; i < body.size(); i += 64) pem += body.substr(i, 64) + "\n";
    pem += "-----END CERTIFICATE-----\n";
    return pem;
}

}  // namespace

// The libcurl side of one request.
class HttpAsynConnectionTransfer {
public:
    explicit HttpAsynConnectionTransfer(HttpAsynConnection* owner) : _owner(owner) {}
    ~HttpAsynConnectionTransfer() {
        if (_easy) {
            curl_multi_remove_handle(_multi, _easy);
            curl_easy_cleanup(_easy);
        }
        if (_multi) curl_multi_cleanup(_multi);
        if (_headerList) curl_slist_free_all(_headerList);
    }
    HttpAsynConnectionTransfer(const HttpAsynConnectionTransfer&) = delete;
    HttpAsynConnectionTransfer& operator=(const HttpAsynConnectionTransfer&) = delete;

    // False, with the reason, when the request cannot be set up.
    bool start(const HttpAsynConnection::URLRequest& request, const std::string& sslFile, std::string* reason) {
        _multi = curl_multi_init();
        _easy = curl_easy_init();
        if (!_multi || !_easy) {
            *reason = "cannot create a transfer";
            return false;
        }
        _body = request.body;
        curl_easy_setopt(_easy, CURLOPT_URL, request.url.c_str());
        curl_easy_setopt(_easy, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(_easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(_easy, CURLOPT_ERRORBUFFER, _errorBuffer);
        curl_easy_setopt(_easy, CURLOPT_ACCEPT_ENCODING, "");
        curl_easy_setopt(_easy, CURLOPT_CONNECTTIMEOUT, static_cast<long>(request.timeoutInterval));
        curl_easy_setopt(_easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(_easy, CURLOPT_LOW_SPEED_TIME, static_cast<long>(request.timeoutInterval));
        curl_easy_setopt(_easy, CURLOPT_WRITEFUNCTION, &HttpAsynConnectionTransfer::onBody);
        curl_easy_setopt(_easy, CURLOPT_WRITEDATA, this);
        curl_easy_setopt(_easy, CURLOPT_HEADERFUNCTION, &HttpAsynConnectionTransfer::onHeader);
        curl_easy_setopt(_easy, CURLOPT_HEADERDATA, this);
        if (request.method != "GET") curl_easy_setopt(_easy, CURLOPT_CUSTOMREQUEST, request.method.c_str());
        if (!_body.empty() || request.method == "POST" || request.method == "PUT") {
            curl_easy_setopt(_easy, CURLOPT_POSTFIELDS, _body.data());
            curl_easy_setopt(_easy, CURLOPT_POSTFIELDSIZE, static_cast<long>(_body.size()));
        }
        for (const std::string& line : request.headers) _headerList = curl_slist_append(_headerList, line.c_str());
        if (_headerList) curl_easy_setopt(_easy, CURLOPT_HTTPHEADER, _headerList);
        curl_easy_setopt(_easy, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(_easy, CURLOPT_SSL_VERIFYHOST, 2L);
        if (!sslFile.empty()) {
            // The pinned certificate becomes the only authority the server may chain to.
            _pinned = pinnedCertificatePem(sslFile);
            if (_pinned.empty()) {
                *reason = "cannot load the pinned certificate " + sslFile + ".der";
                return false;
            }
            curl_blob blob{_pinned.data(), _pinned.size(), CURL_BLOB_NOCOPY};
            curl_easy_setopt(_easy, CURLOPT_CAINFO_BLOB, &blob);
            curl_easy_setopt(_easy, CURLOPT_CAPATH, static_cast<char*>(nullptr));
        }
        curl_multi_add_handle(_multi, _easy);
        return true;
    }

    // Advances the transfer; true once it has ended (finished or failed).
    bool step() {
        int running = 0;
        curl_multi_perform(_multi, &running);
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(_multi, &left)) {
            if (message->msg != CURLMSG_DONE) continue;
            const CURLcode result = message->data.result;
            if (result == CURLE_OK) {
                _owner->connectionDidFinishLoading();
            } else {
                ConnectionError error;
                error.domain = "NSURLErrorDomain";
                error.code = static_cast<int64_t>(result);
                error.localizedDescription = _errorBuffer[0] ? _errorBuffer : curl_easy_strerror(result);
                _owner->didFailWithError(error);
            }
            return true;
        }
        return false;
    }

private:
    static size_t onBody(char* ptr, size_t size, size_t count, void* user) {
        auto* transfer = static_cast<HttpAsynConnectionTransfer*>(user);
        transfer->_owner->didReceiveData(ptr, size * count);
        return size * count;
    }

    static size_t onHeader(char* ptr, size_t size, size_t count, void* user) {
        auto* transfer = static_cast<HttpAsynConnectionTransfer*>(user);
        const size_t bytes = size * count;
        HttpResponseHeaders& headers = transfer->_headers;
        if (headers.addLine(ptr, bytes)) transfer->_owner->didReceiveResponse(headers.status(), headers.fields());
        return bytes;
    }

    HttpAsynConnection* _owner;
    CURLM* _multi = nullptr;
    CURL* _easy = nullptr;
    curl_slist* _headerList = nullptr;
    std::vector<char> _body;
    std::string _pinned;
    char _errorBuffer[CURL_ERROR_SIZE] = {0};
    HttpResponseHeaders _headers;
};

HttpAsynConnection::HttpAsynConnection() = default;

HttpAsynConnection::~HttpAsynConnection() {
    stopTransfer();
    TN_SAFE_RELEASE(_runLoop);
}

void HttpAsynConnection::startRequest(const URLRequest& request) {
    log("Starting to load %s", _srcURL.c_str());
    stopTransfer();
    _finish = false;
    _responseData.clear();
    _getDataTime = 0;
    _responseError.reset();
    _connError.reset();
    _conn = std::make_unique<HttpAsynConnectionTransfer>(this);
    std::string reason;
    if (!_conn->start(request, _sslFile, &reason)) {
        _conn.reset();
        didFailWithError({"NSURLErrorDomain", -1, reason});
        return;
    }
    _scheduler = Director::getInstance()->getScheduler();
    _scheduler->retain();
    _scheduler->schedulePerFrame([this](float) { update(); }, this, 0, false);
}

void HttpAsynConnection::update() {
    if (_conn && _conn->step()) stopTransfer();
}

void HttpAsynConnection::stopTransfer() {
    if (_scheduler) {
        _scheduler->unscheduleUpdate(this);
        _scheduler->release();
        _scheduler = nullptr;
    }
    _conn.reset();
}

void HttpAsynConnection::didReceiveResponse(int64_t statusCode,
                                            const std::map<std::string, std::string>& headerFields) {
    log("Received response from request to url %s", _srcURL.c_str());
    _responseHeader = headerFields;
    _responseCode = statusCode;
    _statusString = statusCode == 200 ? "OK" : localizedStringForStatusCode(statusCode);
    // The error is the last response's: a refusal answered again (an authentication asked for and
    // given) ends in a success.
    if (statusCode < 200 || statusCode >= 300)
        _responseError =
            std::make_unique<ConnectionError>(ConnectionError{"TNBackendDomain", statusCode, "Bad HTTP Response Code"});
    else
        _responseError.reset();
    _responseData.clear();
}

void HttpAsynConnection::didReceiveData(const char* bytes, size_t length) {
    _responseData.insert(_responseData.end(), bytes, bytes + length);
    ++_getDataTime;
}

void HttpAsynConnection::didFailWithError(const ConnectionError& error) {
    _connError = std::make_unique<ConnectionError>(error);
    _finish = true;
}

void HttpAsynConnection::connectionDidFinishLoading() { _finish = true; }

void HttpAsynConnection::setResponseError(const ConnectionError* value) {
    _responseError = value ? std::make_unique<ConnectionError>(*value) : nullptr;
}

void HttpAsynConnection::setConnError(const ConnectionError* value) {
    _connError = value ? std::make_unique<ConnectionError>(*value) : nullptr;
}

void HttpAsynConnection::setRunLoop(Scheduler* value) {
    TN_SAFE_RETAIN(value);
    TN_SAFE_RELEASE(_runLoop);
    _runLoop = value;
}

std::string HttpAsynConnection::localizedStringForStatusCode(int64_t statusCode) {
    switch (statusCode) {
    case 200:
        return "no error";
    case 201:
        return "created";
    case 204:
        return "no content";
    case 206:
        return "partial content";
    case 301:
        return "moved permanently";
    case 302:
        return "found";
    case 304:
        return "not modified";
    case 400:
        return "bad request";
    case 401:
        return "unauthorized";
    case 403:
        return "forbidden";
    case 404:
        return "not found";
    case 405:
        return "method not allowed";
    case 408:
        return "request timed out";
    case 500:
        return "internal server error";
    case 502:
        return "bad gateway";
    case 503:
        return "service unavailable";
    default:
        break;
    }
    if (statusCode < 200) return "informational";
    if (statusCode < 300) return "success";
    if (statusCode < 400) return "redirected";
    if (statusCode < 500) return "client error";
    return "server error";
}

}  // namespace tern::network
