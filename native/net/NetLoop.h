#pragma once
// The platform side's one network thread: an io_context that every socket of the LAN server and
// client, the relay links, the TCP receiver and the harnesses runs on. Their state is touched only on
// this thread. The main thread enters it with post (handlers run in the order they were posted);
// events leave it as native messages through the bridge's locked queue.
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <mutex>
#include <string>
#include <thread>

class NetLoop {
public:
    // `threaded`: the loop runs on a thread of its own. `pumped`: it has none, and runs only inside
    // pump() on the caller's thread, for a caller that drives sockets and server from one thread (a
    // fuzz target, whose inputs then cost no thread hand-offs).
    enum class Mode { threaded, pumped };
    // Starts the thread, if threaded.
    explicit NetLoop(Mode mode = Mode::threaded);
    // Stops the thread; handlers not yet run are dropped with the io_context.
    ~NetLoop();
    NetLoop(const NetLoop&) = delete;
    NetLoop& operator=(const NetLoop&) = delete;

    boost::asio::io_context& context() { return _context; }
    template <class Function>
    void post(Function&& function) {
        boost::asio::post(_context, std::forward<Function>(function));
    }
    // Blocks until every handler posted before the call has run. Not from the loop's own thread.
    void sync();
    // Pumped only: runs every handler that is ready, and those they make ready, waiting for none.
    void pump();

private:
    boost::asio::io_context _context;
    boost::asio::executor_work_guard<boost::asio::io_context::executor_type> _guard;
    std::thread _thread;
};

// The ids of connections: they count up from 1 for the whole process and never come back.
uint64_t nextConnectionId();

// Splits "host:port", "[v6 address]:port" or a bare host (port "80"). False for an empty host.
bool splitHostPort(const std::string& address, std::string& host, std::string& port);
