#pragma once
// Runs HTTP requests away from the main thread and delivers every answer on the main thread.
//
// One worker thread, started by the first send, takes queued requests in arrival order, performs
// each with libcurl and hands the response to the main thread through the scheduler, where the
// request's callback runs; sendImmediate runs a request on a thread of its own instead. The client
// holds the transfer settings (connect time-out 30 s, whole-transfer time-out 60 s, optional cookie
// file, optional file of trusted certificate authorities).
//
// getInstance, send, sendImmediate, destroyInstance and the callbacks belong to the main thread; the
// settings may be read and written from any thread. Every reference count of a request or response
// changes on the main thread only. After destroyInstance no callback runs; requests and responses
// still held are released on the main thread as the worker winds down, and the client is deleted
// there once no thread and no pending hand-over needs it.
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>

#include "tern/network/HttpRequest.h"
#include "tern/network/HttpResponse.h"

namespace tern {
class Scheduler;
}

namespace tern::network {

class HttpClient {
public:
    static constexpr int kErrorBufferSize = 256;

    static HttpClient* getInstance();
    // Shuts the client down; a later getInstance builds a new one.
    static void destroyInstance();

    // Queues the request for the worker; null is ignored (the worker still starts).
    void send(HttpRequest* request);
    // Runs the request on a thread of its own, in no order with any other request.
    void sendImmediate(HttpRequest* request);

    // Null means "cookieFile.txt" in the writable folder.
    void enableCookies(const char* cookieFile);
    std::string getCookieFilename();
    void setSSLVerification(const std::string& caFile);
    std::string getSSLVerification();
    void setTimeoutForConnect(int value);
    int getTimeoutForConnect();
    void setTimeoutForRead(int value);
    int getTimeoutForRead();

    // Performs the response's request and fills the response in; runs on the transferring thread.
    void processResponse(HttpResponse* response, char* responseMessage);

private:
    HttpClient();
    virtual ~HttpClient();

    bool lazyInitThreadSemphore();
    void networkThread();
    void networkThreadAlone(HttpResponse* response);
    void dispatchResponseCallbacks();
    // Hands work to the main thread as one more holder of the client; false when there is no
    // scheduler to hand it to.
    bool handToMainThread(Scheduler* scheduler, std::function<void()> work);
    // Calls the request's callback with the response.
    void deliver(HttpResponse* response);
    void increaseThreadCount();
    void decreaseThreadCountAndMayDeleteThis();

    bool _isInited = false;

    int _timeoutForConnect = 30;
    std::mutex _timeoutForConnectMutex;
    int _timeoutForRead = 60;
    std::mutex _timeoutForReadMutex;

    // The client itself, the running worker threads and every hand-over still queued on the main
    // thread. The client is deleted when it reaches 0.
    int _threadCount = 0;
    std::mutex _threadCountMutex;

    Scheduler* _scheduler = nullptr;  // where answers go; null after destroyInstance
    std::mutex _schedulerMutex;
    // Where releases and the client's own end go, also after destroyInstance; retained so that it
    // outlives a director purged before the worker ends.
    Scheduler* _mainScheduler = nullptr;

    // Each queued request travels inside the response made for it on the main thread, so that no
    // reference count is touched by the worker.
    std::deque<HttpResponse*> _requestQueue;
    std::mutex _requestQueueMutex;
    std::deque<HttpResponse*> _responseQueue;
    std::mutex _responseQueueMutex;

    std::string _cookieFilename;
    std::mutex _cookieFileMutex;
    std::string _sslCaFilename;
    std::mutex _sslCaFileMutex;

    std::condition_variable_any _sleepCondition;
    char _responseMessage[kErrorBufferSize];
    HttpRequest* _requestSentinel = nullptr;  // owned; stops the worker when it reaches it
};

}  // namespace tern::network
