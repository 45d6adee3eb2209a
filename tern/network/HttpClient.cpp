#include "tern/network/HttpClient.h"

#include <cstring>
#include <system_error>
#include <thread>
#include <vector>

#include "tern/base/Log.h"
#include "tern/platform/FileUtils.h"
#include "tern/runtime/Scheduler.h"
#include "tern/scene/Director.h"

namespace tern::network {

namespace {
HttpClient* s_httpClient = nullptr;

// Releases a response and the client's own reference to its request.
void releaseExchange(HttpResponse* response) {
    HttpRequest* request = response->getHttpRequest();
    response->release();
    if (request) request->release();
}
}  // namespace

HttpClient* HttpClient::getInstance() {
    if (!s_httpClient) s_httpClient = new HttpClient();
    return s_httpClient;
}

void HttpClient::destroyInstance() {
    if (!s_httpClient) {
        log("HttpClient singleton is nullptr");
        return;
    }
    log("HttpClient::destroyInstance begin");
    HttpClient* client = s_httpClient;
    s_httpClient = nullptr;

    Scheduler* scheduler;
    {
        std::lock_guard<std::mutex> lock(client->_schedulerMutex);
        scheduler = client->_scheduler;
        client->_scheduler = nullptr;
    }
    if (scheduler) scheduler->unscheduleAllForTarget(client);

    if (client->_isInited) {
        auto* sentinel = new HttpResponse(client->_requestSentinel);
        {
            std::lock_guard<std::mutex> lock(client->_requestQueueMutex);
            client->_requestQueue.push_back(sentinel);
        }
        client->_sleepCondition.notify_one();
    }
    client->decreaseThreadCountAndMayDeleteThis();
    log("HttpClient::destroyInstance() finished!");
}

HttpClient::HttpClient() {
    _requestSentinel = new HttpRequest();
    log("In the constructor of HttpClient!");
    std::memset(_responseMessage, 0, sizeof(_responseMessage));
    _scheduler = Director::getInstance()->getScheduler();
    _mainScheduler = _scheduler;
    _mainScheduler->retain();
    increaseThreadCount();
}

HttpClient::~HttpClient() {
    // Whatever is still queued here was never handed to the worker or the main thread.
    for (auto* queue : {&_requestQueue, &_responseQueue}) {
        for (HttpResponse* response : *queue) {
            if (response->getHttpRequest() == _requestSentinel)
                response->release();
            else
                releaseExchange(response);
        }
    }
    _requestSentinel->release();
    log("HttpClient destructor");
    _mainScheduler->release();
}

bool HttpClient::lazyInitThreadSemphore() {
    if (_isInited) return true;
    increaseThreadCount();
    try {
        std::thread(&HttpClient::networkThread, this).detach();
        _isInited = true;
    } catch (const std::system_error& e) {
        log("HttpClient: cannot start the network thread (%s); requests wait for the next send", e.what());
        decreaseThreadCountAndMayDeleteThis();
    }
    return true;
}

void HttpClient::send(HttpRequest* request) {
    lazyInitThreadSemphore();
    if (!request) return;
    request->retain();                           // the client's, given back after delivery
    auto* response = new HttpResponse(request);  // holds the queue's
    {
        std::lock_guard<std::mutex> lock(_requestQueueMutex);
        _requestQueue.push_back(response);
    }
    _sleepCondition.notify_one();
}

void HttpClient::networkThread() {
    while (true) {
        HttpResponse* response;
        {
            std::unique_lock<std::mutex> lock(_requestQueueMutex);
            _sleepCondition.wait(lock, [this] { return !_requestQueue.empty(); });
            response = _requestQueue.front();
            _requestQueue.pop_front();
        }
        if (response->getHttpRequest() == _requestSentinel) {
            std::lock_guard<std::mutex> lock(_requestQueueMutex);
            _requestQueue.push_front(response);  // released with the rest below
            break;
        }
        processResponse(response, _responseMessage);
        {
            std::lock_guard<std::mutex> lock(_responseQueueMutex);
            _responseQueue.push_back(response);
        }
        Scheduler* scheduler;
        {
            std::lock_guard<std::mutex> lock(_schedulerMutex);
            scheduler = _scheduler;
        }
        // Either the retained main scheduler or null: a scheduler read here stays valid.
        handToMainThread(scheduler, [this] { dispatchResponseCallbacks(); });
    }

    // Requests still waiting get no transfer and no callback; everything goes back on the main thread.
    std::vector<HttpResponse*> leftovers;
    {
        std::lock_guard<std::mutex> lock(_requestQueueMutex);
        leftovers.assign(_requestQueue.begin(), _requestQueue.end());
        _requestQueue.clear();
    }
    {
        std::lock_guard<std::mutex> lock(_responseQueueMutex);
        leftovers.insert(leftovers.end(), _responseQueue.begin(), _responseQueue.end());
        _responseQueue.clear();
    }
    // The worker's own share of the count goes with the releases; nothing touches `this` after this.
    _mainScheduler->performFunctionInMainThread([this, leftovers] {
        for (HttpResponse* response : leftovers) {
            if (response->getHttpRequest() == _requestSentinel)
                response->release();
            else
                releaseExchange(response);
        }
        decreaseThreadCountAndMayDeleteThis();
    });
}

bool HttpClient::handToMainThread(Scheduler* scheduler, std::function<void()> work) {
    if (!scheduler) return false;
    {
        std::lock_guard<std::mutex> lock(_threadCountMutex);
        ++_threadCount;
    }
    scheduler->performFunctionInMainThread([this, work] {
        work();
        decreaseThreadCountAndMayDeleteThis();
    });
    return true;
}

void HttpClient::dispatchResponseCallbacks() {
    HttpResponse* response = nullptr;
    {
        std::lock_guard<std::mutex> lock(_responseQueueMutex);
        if (_responseQueue.empty()) return;
        response = _responseQueue.front();
        _responseQueue.pop_front();
    }
    deliver(response);
    releaseExchange(response);
}

void HttpClient::deliver(HttpResponse* response) {
    {
        // A client that has been shut down calls nobody back.
        std::lock_guard<std::mutex> lock(_schedulerMutex);
        if (!_scheduler) return;
    }
    HttpRequest* request = response->getHttpRequest();
    const HttpRequestCallback& callback = request->getCallback();
    Ref* target = request->getTarget();
    SEL_HttpResponse selector = request->getSelector();
    if (callback)
        callback(this, response);
    else if (target && selector)
        (target->*selector)(this, response);
}

void HttpClient::sendImmediate(HttpRequest* request) {
    if (!request) return;
    request->retain();
    auto* response = new HttpResponse(request);
    increaseThreadCount();
    try {
        std::thread(&HttpClient::networkThreadAlone, this, response).detach();
    } catch (const std::system_error& e) {
        log("HttpClient: cannot start a thread for %s (%s); request dropped", request->getUrl(), e.what());
        releaseExchange(response);
        decreaseThreadCountAndMayDeleteThis();
    }
}

void HttpClient::networkThreadAlone(HttpResponse* response) {
    char responseMessage[kErrorBufferSize] = {0};
    processResponse(response, responseMessage);
    // The thread's share of the count goes with the delivery; nothing touches `this` after this.
    _mainScheduler->performFunctionInMainThread([this, response] {
        deliver(response);
        releaseExchange(response);
        decreaseThreadCountAndMayDeleteThis();
    });
}

void HttpClient::increaseThreadCount() {
    std::lock_guard<std::mutex> lock(_threadCountMutex);
    ++_threadCount;
}

void HttpClient::decreaseThreadCountAndMayDeleteThis() {
    bool last;
    {
        std::lock_guard<std::mutex> lock(_threadCountMutex);
        last = --_threadCount == 0;
    }
    if (last) delete this;
}

void HttpClient::enableCookies(const char* cookieFile) {
    std::lock_guard<std::mutex> lock(_cookieFileMutex);
    _cookieFilename = cookieFile ? cookieFile : FileUtils::getInstance()->getWritablePath() + "cookieFile.txt";
}

std::string HttpClient::getCookieFilename() {
    std::lock_guard<std::mutex> lock(_cookieFileMutex);
    return _cookieFilename;
}

void HttpClient::setSSLVerification(const std::string& caFile) {
    std::lock_guard<std::mutex> lock(_sslCaFileMutex);
    _sslCaFilename = caFile;
}

std::string HttpClient::getSSLVerification() {
    std::lock_guard<std::mutex> lock(_sslCaFileMutex);
    return _sslCaFilename;
}

void HttpClient::setTimeoutForConnect(int value) {
    std::lock_guard<std::mutex> lock(_timeoutForConnectMutex);
    _timeoutForConnect = value;
}

int HttpClient::getTimeoutForConnect() {
    std::lock_guard<std::mutex> lock(_timeoutForConnectMutex);
    return _timeoutForConnect;
}

void HttpClient::setTimeoutForRead(int value) {
    std::lock_guard<std::mutex> lock(_timeoutForReadMutex);
    _timeoutForRead = value;
}

int HttpClient::getTimeoutForRead() {
    std::lock_guard<std::mutex> lock(_timeoutForReadMutex);
    return _timeoutForRead;
}

}  // namespace tern::network
