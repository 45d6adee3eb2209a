#pragma once
// A WebSocket client (ws and wss) on libwebsockets. Each socket owns a service thread that creates
// the library context, connects, runs the event loop and does all reading and writing; the main
// thread only queues outgoing messages and receives events. Every event reaches the delegate on the
// main thread through the scheduler, except the close notice of a synchronous close, which comes on
// the caller's thread. Sockets close themselves when the director resets.
//
// Main thread: construction, init, send, close, closeAsync, closeAllConnections and destruction.
// Closing or destroying a socket wakes its service thread, so neither waits on the network.
#include <atomic>
#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

struct lws;
struct lws_context;
struct lws_protocols;

namespace tern {
class EventDispatcher;
class EventListenerCustom;
class Scheduler;
}  // namespace tern

namespace tern::network {

class WsThreadHelper;
class WebSocketFrame;

class WebSocket {
public:
    // The values of the W3C WebSocket API.
    enum class State { CONNECTING = 0, OPEN = 1, CLOSING = 2, CLOSED = 3 };
    enum class ErrorCode { TIME_OUT = 0, CONNECTION_FAILURE = 1, UNKNOWN = 2 };

    // One message. Outgoing: bytes owned (malloc'ed), sent counts the bytes written in finished
    // fragments, frame is the fragment being written. Incoming: bytes are valid only during
    // onMessage; a text message has a zero byte after its length.
    struct Data {
        char* bytes = nullptr;
        int64_t length = 0;
        int64_t sent = 0;
        bool isBinary = false;
        WebSocketFrame* frame = nullptr;
    };

    class Delegate {
    public:
        virtual ~Delegate() {}
        virtual void onOpen(WebSocket* ws) = 0;
        virtual void onMessage(WebSocket* ws, const Data& data) = 0;
        virtual void onClose(WebSocket* ws) = 0;
        virtual void onError(WebSocket* ws, const ErrorCode& error) = 0;
    };

    WebSocket();
    virtual ~WebSocket();
    WebSocket(const WebSocket&) = delete;
    WebSocket& operator=(const WebSocket&) = delete;

    // Starts connecting on the service thread; the outcome comes as onOpen or onError. The delegate
    // (not owned) must outlive every notice. Without protocol names the socket offers
    // "default-protocol". Always true.
    bool init(const Delegate& delegate, const std::string& url, const std::vector<std::string>* protocols = nullptr);
    // Queues a text message (zero bytes included); dropped with a log line unless OPEN.
    void send(const std::string& message);
    // Queues a binary message; dropped with a log line unless OPEN.
    void send(const unsigned char* binaryMsg, unsigned int len);
    // Ends the service thread and calls onClose on this thread before returning.
    void close();
    // Asks the service thread to end; onClose follows on the main thread.
    void closeAsync();
    State getReadyState();
    // Closes every socket, the last constructed first.
    static void closeAllConnections();

    // The service thread's entry from the library; answers 0.
    int onSocketCallback(lws* wsi, int reason, void* user, void* in, ssize_t len);

private:
    friend class WsThreadHelper;

    void onSubThreadStarted();
    void onSubThreadLoop();
    void onSubThreadEnded();
    void onClientWritable();
    void onClientReceivedData(void* in, ssize_t len);
    void onConnectionOpened();
    void onConnectionError();
    void onConnectionClosed();
    // Wakes the service thread out of the library's wait.
    void wakeServiceThread();
    // Hands a notice to the main thread; it does nothing once the socket is destroyed.
    void postToMainThread(const std::function<void()>& notice);

    std::mutex _readyStateMutex;
    State _readyState = State::CONNECTING;
    std::string _host;
    int _port = 80;
    std::string _path;
    std::vector<char> _receivedData;
    WsThreadHelper* _helper = nullptr;  // owned
    lws* _connection = nullptr;         // service thread only
    std::mutex _contextMutex;           // guards _context for the main thread's wake-ups
    lws_context* _context = nullptr;
    std::shared_ptr<std::atomic<bool>> _destroyed;
    Delegate* _delegate = nullptr;
    int _tls = 0;
    lws_protocols* _protocols = nullptr;            // owned, with owned names; ends with a zeroed entry
    EventDispatcher* _eventDispatcher = nullptr;    // retained with the listener it holds
    EventListenerCustom* _resetListener = nullptr;  // retained
    Scheduler* _scheduler = nullptr;                // retained: notices go there
};

}  // namespace tern::network
