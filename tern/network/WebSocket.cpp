/*
 * Runs each WebSocket connection on its own service thread and reports its events to the delegate
 * on the main thread. init parses the URL, builds the protocol table and starts the thread, which
 * creates a libwebsockets context, connects and services it until asked to quit. Outgoing messages
 * go through a mutex-guarded queue and leave one fragment per writable callback; incoming pieces
 * gather in a buffer until a message is complete. The ready state, the context pointer and the
 * queue are shared between threads, each under its own mutex. Notices posted to the main thread
 * carry a shared destroyed flag, so one that runs after its socket is gone does not touch it.
 */
#include "tern/network/WebSocket.h"

#include <libwebsockets.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <list>
#include <system_error>
#include <thread>

#include "tern/base/Log.h"
#include "tern/network/WebSocketFrameInternal.h"
#include "tern/runtime/EventCustom.h"
#include "tern/runtime/EventDispatcher.h"
#include "tern/runtime/EventListenerCustom.h"
#include "tern/runtime/Scheduler.h"
#include "tern/scene/Director.h"

namespace tern::network {

namespace {

constexpr int kReceiveReserve = 4096;
constexpr int kLogMask = 967;  // ERR, WARN, NOTICE, HEADER, EXTENSION, CLIENT, LATENCY
constexpr const char* kDefaultProtocol = "default-protocol";

// The client's diagnostics go to standard output, as they stand.
void wsPrint(const char* format, ...) __attribute__((format(printf, 1, 2)));
void wsPrint(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vprintf(format, args);
    va_end(args);
    std::fflush(stdout);
}

const char* const log_level_names[] = {"ERR",    "WARN",   "NOTICE",    "INFO",   "DEBUG",
                                       "PARSER", "HEADER", "EXTENSION", "CLIENT", "LATENCY"};

// The library passes one bit per line: level 4 is 1 << 2 and prints as "NOTICE: ". A level that
// matches no single bit in the table is printed without a prefix.
void printWebSocketLog(int level, const char* line) {
    char prefix[30] = {0};
    for (int n = 0; n < 10; ++n) {
        if (level == (1 << n)) {
            std::snprintf(prefix, sizeof(prefix), "%s: ", log_level_names[n]);
            break;
        }
    }
    wsPrint("%s%s\n", prefix, line);
}

// The library walks this table up to the null entry, so that entry must stay last.
const lws_extension exts[] = {
    {"permessage-deflate", lws_extension_callback_pm_deflate, "permessage-deflate; client_max_window_bits"},
    {nullptr, nullptr, nullptr},
};

// The live sockets in order of construction; main thread only.
std::vector<WebSocket*>* websocketInstances = nullptr;

std::atomic<int> packageIndex{0};  // for log lines only

}  // namespace

// One outgoing message.
struct WsMessage {
    WsMessage() : id(++nextId) {}
    unsigned int id;
    unsigned int kind = 0;  // 0 text, 1 binary
    WebSocket::Data* data = nullptr;
    static unsigned int nextId;  // main thread only
};
unsigned int WsMessage::nextId = 0;

namespace {
// Frees a message with its payload and any half-sent frame. The bytes come from malloc or calloc
// in send, so they go back through free, while the rest was made with new.
void freeMessage(WsMessage* message) {
    if (WebSocket::Data* data = message->data) {
        std::free(data->bytes);
        delete data->frame;
        delete data;
    }
    delete message;
}
}  // namespace

// The owner of a socket's service thread and of its outgoing queue.
class WsThreadHelper {
public:
    WsThreadHelper() : _queue(new std::list<WsMessage*>()) {}
    ~WsThreadHelper() {
        // The join must come first: the service thread reads the queue and its messages until it
        // ends.
        joinWebSocketThread();
        delete _thread;
        for (WsMessage* message : *_queue) freeMessage(message);
        delete _queue;
    }

    bool createWebSocketThread(const WebSocket& ws) {
        // Set before the thread starts, because the entry function uses it at once.
        _socket = const_cast<WebSocket*>(&ws);
        try {
            _thread = new std::thread(&WsThreadHelper::wsThreadEntryFunc, this);
        } catch (const std::system_error& e) {
            log("WebSocket: cannot start the service thread (%s)", e.what());
            // With a null thread, the join and the delete in the destructor do nothing.
            _thread = nullptr;
        }
        return true;
    }
    // Only raises the flag, which is never lowered again, so a helper serves for one run. A thread
    // waiting in the library notices it after its current service call, which is why callers on
    // the main thread follow up with wakeServiceThread.
    void quitWebSocketThread() { _quitRequested = true; }
    void joinWebSocketThread() {
        // A thread cannot join itself, so a call from the service thread returns without waiting.
        // Once joined, the thread is no longer joinable, and a second call does nothing.
        if (_thread && _thread->joinable() && _thread->get_id() != std::this_thread::get_id()) _thread->join();
    }
    void sendMessageToWebSocketThread(WsMessage* message) {
        std::lock_guard<std::mutex> lock(_queueMutex);
        _queue->push_back(message);
    }
    void sendMessageToMainThread(const std::function<void()>& notice) {
        _socket->_scheduler->performFunctionInMainThread(notice);
    }

    std::list<WsMessage*>* _queue;
    std::mutex _queueMutex;
    std::thread* _thread = nullptr;
    WebSocket* _socket = nullptr;
    std::atomic<bool> _quitRequested{false};

private:
    // Startup, loop and teardown all run on this thread, so the library's context is created,
    // serviced and destroyed by the same one.
    void wsThreadEntryFunc() {
        wsPrint("WebSocket thread start, helper instance: %p\n", static_cast<void*>(this));
        _socket->onSubThreadStarted();
        while (!_quitRequested) _socket->onSubThreadLoop();
        _socket->onSubThreadEnded();
        wsPrint("WebSocket thread exit, helper instance: %p\n", static_cast<void*>(this));
    }
};

// Bridges the library's plain function pointer to a member function. The socket is found through
// the context's user pointer, which onSubThreadStarted sets to the WebSocket.
class WebSocketCallbackWrapper {
public:
    static int onSocketCallback(lws* wsi, lws_callback_reasons reason, void* user, void* in, size_t len) {
        if (!wsi) return 0;
        lws_context* context = lws_get_context(wsi);
        auto* socket = context ? static_cast<WebSocket*>(lws_context_user(context)) : nullptr;
        if (!socket) return 0;
        return socket->onSocketCallback(wsi, static_cast<int>(reason), user, in, static_cast<ssize_t>(len));
    }
};

// URL, fragments

WebSocketUrl parseWebSocketUrl(const std::string& url) {
    WebSocketUrl parsed;
    std::string text = url;
    bool useTls = false;
    if (text.rfind("ws://", 0) == 0) text.erase(0, 5);
    if (text.rfind("wss://", 0) == 0) {
        text.erase(0, 6);
        useTls = true;
    }
    const size_t colon = text.find(':');
    const size_t slash = text.find('/');
    parsed.port = useTls ? 443 : 80;
    // atoi stops at the first character that is not a digit, so the path after the port does no
    // harm: "8080/chat" reads as 8080.
    if (colon != std::string::npos) parsed.port = std::atoi(text.substr(colon + 1).c_str());
    parsed.path = "/";
    if (slash != std::string::npos) parsed.path += text.substr(slash + 1);
    if (colon != std::string::npos)
        parsed.host = text.substr(0, colon);
    else if (slash != std::string::npos)
        parsed.host = text.substr(0, slash);
    else
        parsed.host = text;
    parsed.tls = useTls ? 1 : 0;
    return parsed;
}

// Chooses the frame type and whether more fragments follow. With F as the fragment size, a text
// message of 2.5 F goes out as TEXT with NO_FIN at sent 0, CONTINUATION with NO_FIN at sent F,
// since 1.5 F is left but only F is written, and a plain CONTINUATION at sent 2 F, where the 0.5 F
// left equals the fragment.
int webSocketWriteFlags(uint32_t kind, int64_t length, int64_t sent, int64_t fragmentSize) {
    if (sent == 0) {
        int flags = kind == 0 ? LWS_WRITE_TEXT : LWS_WRITE_BINARY;
        if (length > kWebSocketFragmentSize) flags |= LWS_WRITE_NO_FIN;
        return flags;
    }
    int flags = LWS_WRITE_CONTINUATION;
    if (length - sent != fragmentSize) flags |= LWS_WRITE_NO_FIN;
    return flags;
}

bool WebSocketFrame::init(const unsigned char* buf, ssize_t len) {
    if (!buf && len > 0) return false;
    // Even an empty payload leaves the LWS_PRE bytes in the buffer, so a non-empty buffer marks a
    // frame that has been set up.
    if (!_buffer.empty()) {
        wsPrint("WebSocketFrame was initialized, should not init it again!\n");
        return false;
    }
    // lws_write puts the protocol header into the LWS_PRE bytes in front of the payload, so they
    // must belong to the same writable buffer.
    _buffer.reserve(LWS_PRE + static_cast<size_t>(len));
    _buffer.resize(LWS_PRE, 0);
    if (len > 0) _buffer.insert(_buffer.end(), buf, buf + len);
    _payload = _buffer.data() + LWS_PRE;
    _payloadLength = len;
    _frameLength = len;
    return true;
}

// Moves past the bytes already written. _frameLength stays as it was, so the whole fragment can
// still be counted once its last part has gone out.
void WebSocketFrame::update(ssize_t issued) {
    _payloadLength -= issued;
    _payload += issued;
}

// WebSocket

WebSocket::WebSocket() : _destroyed(std::make_shared<std::atomic<bool>>(false)) {
    _receivedData.reserve(kReceiveReserve);
    if (!websocketInstances) websocketInstances = new std::vector<WebSocket*>();
    websocketInstances->push_back(this);

    Director* director = Director::getInstance();
    _scheduler = director->getScheduler();
    _scheduler->retain();
    _eventDispatcher = director->getEventDispatcher();
    _eventDispatcher->retain();
    // The listener and the posted notices hold copies of this pointer, not of the socket, so the
    // flag can still be read after the socket is deleted.
    std::shared_ptr<std::atomic<bool>> destroyed = _destroyed;
    _resetListener = _eventDispatcher->addCustomEventListener(Director::EVENT_RESET, [this, destroyed](EventCustom*) {
        if (!*destroyed) close();
    });
    _resetListener->retain();
}

WebSocket::~WebSocket() {
    wsPrint("In the destructor of WebSocket (%p)\n", static_cast<void*>(this));
    // The helper goes first, because its thread and the library's context use the protocol table
    // freed below. The quit flag is raised before the wake-up; the other way round, the thread
    // could wake, see no flag and go back to waiting.
    if (_helper) {
        _helper->quitWebSocketThread();
        wakeServiceThread();
        delete _helper;  // joins the service thread
        _helper = nullptr;
    }
    if (_protocols) {
        for (lws_protocols* p = _protocols; p->name; ++p) delete[] p->name;
        delete[] _protocols;
    }
    // The list is null here when closeAllConnections has already deleted it.
    if (websocketInstances) {
        auto it = std::find(websocketInstances->begin(), websocketInstances->end(), this);
        if (it != websocketInstances->end())
            websocketInstances->erase(it);
        else
            wsPrint("ERROR: WebSocket instance (%p) wasn't added to the container which saves websocket instances!\n",
                    static_cast<void*>(this));
    }
    _eventDispatcher->removeEventListener(_resetListener);
    _resetListener->release();
    _eventDispatcher->release();
    _scheduler->release();
    *_destroyed = true;
}

bool WebSocket::init(const Delegate& delegate, const std::string& url, const std::vector<std::string>* protocols) {
    // Only the pointer is kept, so the delegate must outlive the socket's use of it.
    _delegate = const_cast<Delegate*>(&delegate);
    const WebSocketUrl parsed = parseWebSocketUrl(url);
    _host = parsed.host;
    _port = parsed.port;
    _path = parsed.path;
    _tls = parsed.tls;
    wsPrint("[WebSocket::init] _host: %s, _port: %d, _path: %s\n", _host.c_str(), _port, _path.c_str());

    std::vector<std::string> names;
    if (protocols && !protocols->empty())
        names = *protocols;
    else
        names.emplace_back(kDefaultProtocol);
    // The extra zeroed entry ends the table; the library and the loops over p->name stop at its
    // null name. The default name above ensures at least one real entry to carry the callback.
    _protocols = new lws_protocols[names.size() + 1];
    std::memset(_protocols, 0, sizeof(lws_protocols) * (names.size() + 1));
    for (size_t i = 0; i < names.size(); ++i) {
        // A copy of its own, since the table is used long after the caller's vector may be gone.
        // The destructor deletes it.
        char* name = new char[names[i].size() + 1];
        std::memcpy(name, names[i].c_str(), names[i].size() + 1);
        _protocols[i].name = name;
        _protocols[i].callback = WebSocketCallbackWrapper::onSocketCallback;
        _protocols[i].rx_buffer_size = static_cast<size_t>(kWebSocketFragmentSize);
    }

    // _helper is assigned before the thread starts, because the service loop reaches the queue and
    // the quit flag through it.
    _helper = new WsThreadHelper();
    return _helper->createWebSocketThread(*this);
}

// Copies the text and queues it for the service thread. A message sent in any state but OPEN is
// logged and dropped, not kept for later. The terminating zero is allocated but not counted in
// length, so it is not transmitted.
void WebSocket::send(const std::string& message) {
    if (getReadyState() != State::OPEN) {
        wsPrint("Couldn't send message since websocket wasn't opened!\n");
        return;
    }
    auto* data = new Data();
    data->bytes = static_cast<char*>(std::malloc(message.size() + 1));
    std::memcpy(data->bytes, message.data(), message.size());
    data->bytes[message.size()] = '\0';
    data->length = static_cast<int64_t>(message.size());
    auto* msg = new WsMessage();
    msg->kind = 0;
    msg->data = data;
    _helper->sendMessageToWebSocketThread(msg);
    wakeServiceThread();
}

void WebSocket::send(const unsigned char* binaryMsg, unsigned int len) {
    if (getReadyState() != State::OPEN) {
        wsPrint("Couldn't send message since websocket wasn't opened!\n");
        return;
    }
    auto* data = new Data();
    if (len == 0) {
        // An empty message still gets an allocation of its own, and binaryMsg is not read, so it
        // may be null when len is 0.
        data->bytes = static_cast<char*>(std::calloc(1, 1));
    } else {
        data->bytes = static_cast<char*>(std::malloc(len));
        std::memcpy(data->bytes, binaryMsg, len);
    }
    data->length = len;
    auto* msg = new WsMessage();
    msg->kind = 1;
    msg->data = data;
    _helper->sendMessageToWebSocketThread(msg);
    wakeServiceThread();
}

// Closes and waits: the service thread has ended by the time the delegate hears of it. A socket
// already CLOSED returns early, without a second onClose.
void WebSocket::close() {
    {
        std::lock_guard<std::mutex> lock(_readyStateMutex);
        if (_readyState == State::CLOSED) {
            wsPrint("close: WebSocket (%p) was closed, no need to close it again!\n", static_cast<void*>(this));
            return;
        }
        // Set before the thread is told to quit, so that a close callback arriving during teardown
        // finds CLOSED and posts no onClose of its own. The lock must be released before the join,
        // because the service loop takes the same mutex.
        _readyState = State::CLOSED;
    }
    if (_helper) {
        _helper->quitWebSocketThread();
        wakeServiceThread();
        wsPrint("Waiting WebSocket (%p) to exit!\n", static_cast<void*>(this));
        _helper->joinWebSocketThread();
    }
    // Comes last, because the delegate may destroy the socket; no member may be touched after it.
    if (_delegate) _delegate->onClose(this);
}

// Asks the thread to stop without waiting, so it can also be called on the service thread. It
// leaves the ready state alone; onClose is posted by onConnectionClosed if the library reports the
// close.
void WebSocket::closeAsync() {
    if (!_helper) return;
    _helper->quitWebSocketThread();
    wakeServiceThread();
}

WebSocket::State WebSocket::getReadyState() {
    std::lock_guard<std::mutex> lock(_readyStateMutex);
    return _readyState;
}

void WebSocket::closeAllConnections() {
    if (!websocketInstances) return;
    // A copy: each close may run a delegate that destroys its socket.
    const std::vector<WebSocket*> sockets = *websocketInstances;
    // Newest first. The list is checked again before each close, for null as well, since a
    // delegate may have destroyed other sockets or closed all connections itself.
    for (auto it = sockets.rbegin(); it != sockets.rend(); ++it) {
        if (websocketInstances &&
            std::find(websocketInstances->begin(), websocketInstances->end(), *it) != websocketInstances->end())
            (*it)->close();
    }
    delete websocketInstances;
    websocketInstances = nullptr;
}

void WebSocket::wakeServiceThread() {
    // Holding the mutex keeps the context from being destroyed during the call: onSubThreadEnded
    // has to take it to clear the pointer before destroying. onClientWritable can get here with
    // the queue mutex held, so never take the queue mutex while holding this one.
    std::lock_guard<std::mutex> lock(_contextMutex);
    if (_context) lws_cancel_service(_context);
}

void WebSocket::postToMainThread(const std::function<void()>& notice) { _helper->sendMessageToMainThread(notice); }

// The service thread

void WebSocket::onSubThreadStarted() {
    lws_context_creation_info info;
    std::memset(&info, 0, sizeof(info));
    // A client only, so the library opens no listening port.
    info.port = CONTEXT_PORT_NO_LISTEN;
    info.protocols = _protocols;
    info.extensions = exts;
    info.gid = -1;
    info.uid = -1;
    // Only wss sets up the library's TLS (loading the system's authorities); it verifies the
    // server's chain and host name.
    info.options = _tls ? LWS_SERVER_OPTION_DO_SSL_GLOBAL_INIT : 0;
    // This is the pointer onSocketCallback reads back to find the socket.
    info.user = this;

    // The log level is global to the library, so it is set once for all sockets, whichever service
    // thread gets here first.
    static std::once_flag logLevelSet;
    std::call_once(logLevelSet, [] { lws_set_log_level(kLogMask, printWebSocketLog); });

    lws_context* context = lws_create_context(&info);
    if (!context) {
        log("Create websocket context failed!");
        return;
    }
    {
        std::lock_guard<std::mutex> lock(_contextMutex);
        _context = context;
    }
    {
        std::lock_guard<std::mutex> lock(_readyStateMutex);
        // A close() that ran before this point keeps its CLOSED, and the loop then quits on its
        // first pass.
        if (_readyState != State::CLOSED) _readyState = State::CONNECTING;
    }

    std::string protocolHeader;
    // The names are offered in table order: "chat" and "json" become "chat, json".
    for (lws_protocols* p = _protocols; p->name; ++p) {
        if (!protocolHeader.empty()) protocolHeader += ", ";
        protocolHeader += p->name;
    }
    const std::string hostValue = _host + ":" + std::to_string(_port);

    lws_client_connect_info connectInfo;
    std::memset(&connectInfo, 0, sizeof(connectInfo));
    connectInfo.context = context;
    connectInfo.address = _host.c_str();
    connectInfo.port = _port;
    connectInfo.ssl_connection = _tls ? LCCSCF_USE_SSL : 0;
    connectInfo.path = _path.c_str();
    connectInfo.host = hostValue.c_str();
    connectInfo.origin = hostValue.c_str();
    connectInfo.protocol = protocolHeader.c_str();
    // Minus one lets the library pick its default protocol version.
    connectInfo.ietf_version_or_minus_one = -1;
    _connection = lws_client_connect_via_info(&connectInfo);
    if (!_connection) onConnectionError();
}

// One pass: ask for a writable callback if messages are waiting, then let the library handle
// events. In CLOSING or CLOSED, or without a context, it raises the quit flag instead, which ends
// the thread after a failed connect.
void WebSocket::onSubThreadLoop() {
    std::unique_lock<std::mutex> lock(_readyStateMutex);
    if (_context && _readyState != State::CLOSING && _readyState != State::CLOSED) {
        // The callbacks run inside lws_service on this same thread and lock this mutex themselves,
        // so holding it any longer would deadlock. The queue lock below is scoped for the same
        // reason.
        lock.unlock();
        size_t pending;
        {
            std::lock_guard<std::mutex> queueLock(_helper->_queueMutex);
            pending = _helper->_queue->size();
        }
        if (pending != 0 && _connection) lws_callback_on_writable(_connection);
        // Returns after the library's next event; a wake-up from another thread is one.
        lws_service(_context, 50);
    } else {
        wsPrint("Ready state is closing or was closed, code=%d, quit websocket thread!\n",
                static_cast<int>(_readyState));
        lock.unlock();
        _helper->quitWebSocketThread();
    }
}

void WebSocket::onSubThreadEnded() {
    lws_context* context;
    {
        std::lock_guard<std::mutex> lock(_contextMutex);
        context = _context;
        // Cleared under the lock before the context is destroyed, so a late wakeServiceThread
        // finds null. The destruction itself runs outside the lock.
        _context = nullptr;
    }
    if (context) lws_context_destroy(context);
}

int WebSocket::onSocketCallback(lws* wsi, int reason, void*, void* in, ssize_t len) {
    switch (reason) {
    case LWS_CALLBACK_CLIENT_CONNECTION_ERROR:
        onConnectionError();
        break;
    case LWS_CALLBACK_CLIENT_ESTABLISHED:
        onConnectionOpened();
        break;
    case LWS_CALLBACK_CLOSED:
    case LWS_CALLBACK_CLIENT_CLOSED:  // this library's name for a client connection's close
    case LWS_CALLBACK_PROTOCOL_DESTROY:
        // With the pointer cleared, the service loop no longer asks for writable callbacks on a
        // connection that is gone.
        if (wsi == _connection) _connection = nullptr;
        onConnectionClosed();
        break;
    case LWS_CALLBACK_CLIENT_RECEIVE:
        onClientReceivedData(in, len);
        break;
    case LWS_CALLBACK_CLIENT_WRITEABLE:
        onClientWritable();
        break;
    default:
        break;
    }
    // Zero tells the library to carry on; a non-zero result would make it close the connection.
    return 0;
}

void WebSocket::onConnectionOpened() {
    {
        std::lock_guard<std::mutex> lock(_readyStateMutex);
        if (_readyState == State::CLOSED) return;
    }
    // The first write needs a writable callback; later ones are asked for by the service loop.
    lws_callback_on_writable(_connection);
    {
        std::lock_guard<std::mutex> lock(_readyStateMutex);
        // Checked again because close() may have run on the main thread since the first test; OPEN
        // must not overwrite its CLOSED.
        if (_readyState == State::CLOSED) return;
        _readyState = State::OPEN;
    }
    std::shared_ptr<std::atomic<bool>> destroyed = _destroyed;
    postToMainThread([this, destroyed] {
        if (*destroyed)
            wsPrint("WebSocket instance was destroyed!\n");
        else
            _delegate->onOpen(this);
    });
}

void WebSocket::onConnectionError() {
    wsPrint("WebSocket (%p) onConnectionError ...\n", static_cast<void*>(this));
    {
        std::lock_guard<std::mutex> lock(_readyStateMutex);
        // Reported once: the library may report a failed connect both at once and by callback.
        if (_readyState == State::CLOSED || _readyState == State::CLOSING) return;
        // CLOSING also makes the next loop pass end the service thread.
        _readyState = State::CLOSING;
    }
    std::shared_ptr<std::atomic<bool>> destroyed = _destroyed;
    postToMainThread([this, destroyed] {
        if (*destroyed)
            wsPrint("WebSocket instance was destroyed!\n");
        else
            _delegate->onError(this, ErrorCode::CONNECTION_FAILURE);
    });
}

// Handles a close that the library reports. The first call sets CLOSED, so further close callbacks
// for the same connection, and those that follow close(), stop at the test.
void WebSocket::onConnectionClosed() {
    {
        std::lock_guard<std::mutex> lock(_readyStateMutex);
        if (_readyState == State::CLOSED) {
            wsPrint("onConnectionClosed: WebSocket (%p) was closed, no need to close it again!\n",
                    static_cast<void*>(this));
            return;
        }
        _readyState = State::CLOSED;
    }
    wsPrint("WebSocket (%p) onConnectionClosed ...\n", static_cast<void*>(this));
    // Raised before the notice is posted, so the join in the notice waits for a thread that is
    // already on its way out.
    _helper->quitWebSocketThread();
    std::shared_ptr<std::atomic<bool>> destroyed = _destroyed;
    postToMainThread([this, destroyed] {
        if (*destroyed) {
            wsPrint("WebSocket instance was destroyed!\n");
            return;
        }
        // The thread must have ended before onClose, in which the delegate may destroy the socket.
        _helper->joinWebSocketThread();
        _delegate->onClose(this);
    });
}

void WebSocket::onClientReceivedData(void* in, ssize_t len) {
    const int index = ++packageIndex;
    if (in && len > 0) {
        wsPrint("Receiving data:index:%d, len=%d\n", index, static_cast<int>(len));
        const char* bytes = static_cast<const char*>(in);
        _receivedData.insert(_receivedData.end(), bytes, bytes + len);
    } else {
        wsPrint("Emtpy message received, index=%d!\n", index);
    }
    // A message is complete only when the current frame has no payload left and is the final
    // fragment. With fragments of 300 and 20 bytes, the first leaves its 300 in the buffer and
    // returns; the second brings the size to 320.
    if (lws_remaining_packet_payload(_connection) != 0 || !lws_is_final_fragment(_connection)) return;

    // The whole message is in: it moves to the main thread, and a fresh buffer takes its place.
    auto message = std::make_shared<std::vector<char>>(std::move(_receivedData));
    _receivedData = std::vector<char>();
    _receivedData.reserve(kReceiveReserve);
    // Taken before the zero is added, so a text of 320 bytes is delivered with length 320 and a
    // terminator at index 320.
    const int64_t size = static_cast<int64_t>(message->size());
    // Asked here and not in the notice, because the connection belongs to the service thread.
    const bool isBinary = lws_frame_is_binary(_connection) != 0;
    if (!isBinary) message->push_back('\0');
    std::shared_ptr<std::atomic<bool>> destroyed = _destroyed;
    postToMainThread([this, message, size, isBinary, destroyed] {
        wsPrint("Notify data len %d to main thread.\n", static_cast<int>(size));
        if (*destroyed) {
            wsPrint("WebSocket instance was destroyed!\n");
            return;
        }
        Data data;
        // Points into the shared buffer, which lives as long as the notice, so a delegate that
        // wants the bytes after onMessage must copy them.
        data.bytes = message->data();
        data.length = size;
        data.isBinary = isBinary;
        _delegate->onMessage(this, data);
    });
}

// Sends one fragment of the oldest message per callback; the service loop asks for the next
// callback while the queue is not empty. The queue mutex is held throughout, so a send() on the
// main thread waits for the write to finish.
void WebSocket::onClientWritable() {
    std::lock_guard<std::mutex> lock(_helper->_queueMutex);
    std::list<WsMessage*>& queue = *_helper->_queue;
    if (queue.empty()) return;
    WsMessage* message = queue.front();
    Data* data = message->data;
    const int64_t remaining = data->length - data->sent;
    // With F as the fragment size, a message of 2.5 F takes three frames when each is written
    // whole: F, F and 0.5 F.
    const int64_t fragmentSize = std::min(remaining, kWebSocketFragmentSize);

    auto dropHead = [&] {
        queue.pop_front();
        freeMessage(message);
    };

    // A frame left from an earlier callback was written only in part and is continued, not
    // rebuilt.
    if (!data->frame) {
        auto* frame = new WebSocketFrame();
        if (!frame->init(reinterpret_cast<unsigned char*>(data->bytes) + data->sent, fragmentSize)) {
            wsPrint("WebSocketFrame initialization failed, drop the sending data, msg(%d)\n", message->id);
            delete frame;
            dropHead();
            return;
        }
        data->frame = frame;
    }
    WebSocketFrame* frame = data->frame;
    const int flags = webSocketWriteFlags(message->kind, data->length, data->sent, fragmentSize);
    const int written = lws_write(_connection, frame->getPayload(), static_cast<size_t>(frame->getPayloadLength()),
                                  static_cast<lws_write_protocol>(flags));
    if (written < 0) {
        wsPrint("ERROR: msg(%u), lws_write return: %d, but it should be %d, drop this message.\n", message->id, written,
                static_cast<int>(fragmentSize));
        // Frees the message and its frame, so neither may be used after this call.
        dropHead();
        closeAsync();
    } else if (written < frame->getPayloadLength()) {
        // data->sent stays put, so the next callback works out the same fragment and writes the
        // rest of this frame.
        frame->update(written);
        wsPrint("frame wasn't sent completely, bytesWrite: %d, remain: %d\n", written,
                static_cast<int>(frame->getPayloadLength()));
    } else if (remaining > frame->getFrameLength() && written == frame->getPayloadLength()) {
        wsPrint("msg(%u) append: %d + %d = %d\n", message->id, static_cast<int>(data->sent),
                static_cast<int>(frame->getFrameLength()), static_cast<int>(data->sent + frame->getFrameLength()));
        // Counts the whole frame, not the bytes just written, which may be only the tail of a
        // frame begun in an earlier callback.
        data->sent += frame->getFrameLength();
        delete frame;
        data->frame = nullptr;
    } else {
        wsPrint("Safely done, msg(%d)!\n", message->id);
        if (remaining == frame->getFrameLength()) {
            wsPrint("msg(%u) append: %d + %d = %d\n", message->id, static_cast<int>(data->sent),
                    static_cast<int>(frame->getFrameLength()), static_cast<int>(data->sent + frame->getFrameLength()));
            wsPrint("msg(%u) was totally sent!\n", message->id);
        } else {
            wsPrint("ERROR: msg(%u), remaining(%d) < bytesWrite(%d)\n", message->id, static_cast<int>(remaining),
                    static_cast<int>(frame->getFrameLength()));
            wsPrint("Drop the msg(%u)\n", message->id);
            closeAsync();
        }
        // Left until last because the log lines above still read the message and its frame.
        dropHead();
        wsPrint("-----------------------------------------------------------\n");
    }
}

}  // namespace tern::network
