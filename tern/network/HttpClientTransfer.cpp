// One HTTP transfer with libcurl's easy interface, run on the worker thread (or a sendImmediate
// thread) for one response.
#include <curl/curl.h>

#include <cstring>
#include <string>
#include <vector>

#include "tern/base/Log.h"
#include "tern/network/HttpClient.h"
#include "tern/network/HttpClientTransferInternal.h"

namespace tern::network {

size_t appendTransferBytes(void* ptr, size_t size, size_t nmemb, void* stream) {
    auto* received = static_cast<std::vector<char>*>(stream);
    const size_t sizes = size * nmemb;
    received->insert(received->end(), static_cast<char*>(ptr), static_cast<char*>(ptr) + sizes);
    return sizes;
}

namespace {

using write_callback = size_t (*)(void* ptr, size_t size, size_t nmemb, void* stream);

bool configureCURL(HttpClient* client, CURL* handle, char* errorBuffer) {
    if (!handle) return false;
    if (curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, errorBuffer) != CURLE_OK) return false;
    if (curl_easy_setopt(handle, CURLOPT_TIMEOUT, static_cast<long>(client->getTimeoutForRead())) != CURLE_OK)
        return false;
    if (curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, static_cast<long>(client->getTimeoutForConnect())) != CURLE_OK)
        return false;
    // The server's chain and host name are verified, against the client's CA file when it has one.
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
    const std::string caFile = client->getSSLVerification();
    if (!caFile.empty()) curl_easy_setopt(handle, CURLOPT_CAINFO, caFile.c_str());
    // Transfers run off the main thread.
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    // Every encoding libcurl supports is offered, and the body arrives decoded.
    curl_easy_setopt(handle, CURLOPT_ACCEPT_ENCODING, "");
    return true;
}

class CURLRaii {
public:
    CURLRaii() : _curl(curl_easy_init()) {}
    ~CURLRaii() {
        if (_curl) curl_easy_cleanup(_curl);
        if (_headers) curl_slist_free_all(_headers);
    }
    CURLRaii(const CURLRaii&) = delete;
    CURLRaii& operator=(const CURLRaii&) = delete;

    template <class T>
    bool setOption(CURLoption option, T data) {
        return curl_easy_setopt(_curl, option, data) == CURLE_OK;
    }

    bool init(HttpClient* client, HttpRequest* request, write_callback callback, void* stream,
              write_callback headerCallback, void* headerStream, char* errorBuffer) {
        if (!_curl) return false;
        if (!configureCURL(client, _curl, errorBuffer)) return false;
        const std::vector<std::string> headers = request->getHeaders();
        if (!headers.empty()) {
            for (const std::string& header : headers) _headers = curl_slist_append(_headers, header.c_str());
            if (!setOption(CURLOPT_HTTPHEADER, _headers)) return false;
        }
        const std::string cookieFile = client->getCookieFilename();
        if (!cookieFile.empty()) {
            if (!setOption(CURLOPT_COOKIEFILE, cookieFile.c_str())) return false;
            if (!setOption(CURLOPT_COOKIEJAR, cookieFile.c_str())) return false;
        }
        return setOption(CURLOPT_URL, request->getUrl()) && setOption(CURLOPT_WRITEFUNCTION, callback) &&
               setOption(CURLOPT_WRITEDATA, stream) && setOption(CURLOPT_HEADERFUNCTION, headerCallback) &&
               setOption(CURLOPT_HEADERDATA, headerStream);
    }

    bool perform(int64_t* responseCode) {
        if (curl_easy_perform(_curl) != CURLE_OK) return false;
        long code = -1;
        const CURLcode info = curl_easy_getinfo(_curl, CURLINFO_RESPONSE_CODE, &code);
        *responseCode = code;
        if (info == CURLE_OK && code >= 200 && code < 300) return true;
        log("Curl curl_easy_getinfo failed: %s", curl_easy_strerror(info));
        return false;
    }

private:
    CURL* _curl;
    curl_slist* _headers = nullptr;
};

int processGetTask(HttpClient* client, HttpRequest* request, write_callback callback, void* stream,
                   int64_t* responseCode, write_callback headerCallback, void* headerStream, char* errorBuffer) {
    CURLRaii curl;
    const bool ok = curl.init(client, request, callback, stream, headerCallback, headerStream, errorBuffer) &&
                    curl.setOption(CURLOPT_FOLLOWLOCATION, 1L) && curl.perform(responseCode);
    return ok ? 0 : 1;
}

int processPostTask(HttpClient* client, HttpRequest* request, write_callback callback, void* stream,
                    int64_t* responseCode, write_callback headerCallback, void* headerStream, char* errorBuffer) {
    CURLRaii curl;
    const bool ok = curl.init(client, request, callback, stream, headerCallback, headerStream, errorBuffer) &&
                    curl.setOption(CURLOPT_POST, 1L) && curl.setOption(CURLOPT_POSTFIELDS, request->getRequestData()) &&
                    curl.setOption(CURLOPT_POSTFIELDSIZE, static_cast<long>(request->getRequestDataSize())) &&
                    curl.perform(responseCode);
    return ok ? 0 : 1;
}

int processPutTask(HttpClient* client, HttpRequest* request, write_callback callback, void* stream,
                   int64_t* responseCode, write_callback headerCallback, void* headerStream, char* errorBuffer) {
    CURLRaii curl;
    const bool ok = curl.init(client, request, callback, stream, headerCallback, headerStream, errorBuffer) &&
                    curl.setOption(CURLOPT_CUSTOMREQUEST, "PUT") &&
                    curl.setOption(CURLOPT_POSTFIELDS, request->getRequestData()) &&
                    curl.setOption(CURLOPT_POSTFIELDSIZE, static_cast<long>(request->getRequestDataSize())) &&
                    curl.perform(responseCode);
    return ok ? 0 : 1;
}

int processDeleteTask(HttpClient* client, HttpRequest* request, write_callback callback, void* stream,
                      int64_t* responseCode, write_callback headerCallback, void* headerStream, char* errorBuffer) {
    CURLRaii curl;
    const bool ok = curl.init(client, request, callback, stream, headerCallback, headerStream, errorBuffer) &&
                    curl.setOption(CURLOPT_CUSTOMREQUEST, "DELETE") && curl.setOption(CURLOPT_FOLLOWLOCATION, 1L) &&
                    curl.perform(responseCode);
    return ok ? 0 : 1;
}

}  // namespace

void HttpClient::processResponse(HttpResponse* response, char* responseMessage) {
    HttpRequest* request = response->getHttpRequest();
    responseMessage[0] = '\0';  // the worker's buffer still holds the last transfer's error
    int64_t responseCode = -1;
    int retValue = 0;
    std::vector<char>* body = response->getResponseData();
    std::vector<char>* header = response->getResponseHeader();
    switch (request->getRequestType()) {
    case HttpRequest::Type::GET:
        retValue = processGetTask(this, request, appendTransferBytes, body, &responseCode, appendTransferBytes, header,
                                  responseMessage);
        break;
    case HttpRequest::Type::POST:
        retValue = processPostTask(this, request, appendTransferBytes, body, &responseCode, appendTransferBytes, header,
                                   responseMessage);
        break;
    case HttpRequest::Type::PUT:
        retValue = processPutTask(this, request, appendTransferBytes, body, &responseCode, appendTransferBytes, header,
                                  responseMessage);
        break;
    case HttpRequest::Type::DELETE:
        retValue = processDeleteTask(this, request, appendTransferBytes, body, &responseCode, appendTransferBytes,
                                     header, responseMessage);
        break;
    default:
        // No transfer, and no success to report either.
        std::strncpy(responseMessage, "unsupported request type", kErrorBufferSize - 1);
        retValue = 1;
        break;
    }
    response->setResponseCode(responseCode);
    if (retValue != 0) {
        response->setSucceed(false);
        response->setErrorBuffer(responseMessage);
    } else {
        response->setSucceed(true);
    }
}

}  // namespace tern::network
