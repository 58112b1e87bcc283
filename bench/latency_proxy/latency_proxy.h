#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace vantora::bench {

// A loopback TCP proxy that holds every chunk it reads for a fixed delay before writing it on,
// in both directions: a stand-in for a distant database where the kernel offers no netem.
class LatencyProxy
{
public:
    struct Options
    {
        std::uint16_t target_port = 0;        // on 127.0.0.1
        std::uint16_t listen_port = 0;        // 0: any free port
        std::chrono::milliseconds delay{10};  // per direction
        std::chrono::seconds time_limit{900}; // the proxy stops by itself after this
        std::size_t max_connections = 64;
    };

    // Binds 127.0.0.1 only; throws std::runtime_error when the socket cannot be set up.
    explicit LatencyProxy(const Options &options);
    ~LatencyProxy();
    LatencyProxy(const LatencyProxy &) = delete;
    LatencyProxy &operator=(const LatencyProxy &) = delete;

    std::uint16_t port() const { return port_; }
    // Forwards until the time limit passes or stop() is called from a signal handler.
    void run();
    static void stop();

private:
    using Clock = std::chrono::steady_clock;

    struct Chunk
    {
        Clock::time_point due;
        std::string bytes;
        std::size_t sent = 0;
    };

    // One direction of a connection: what was read from `from` waits here until due for `to`.
    struct Direction
    {
        int from = -1;
        int to = -1;
        std::deque<Chunk> pending;
        std::size_t pending_bytes = 0;
        bool reader_done = false;
        bool writer_shut = false;
    };

    struct Connection
    {
        Direction up;   // client to server
        Direction down; // server to client
        bool broken = false;
        ~Connection();
    };

    void accept_one();
    void read_into(Direction &direction, Connection &connection);
    void write_due(Direction &direction, Connection &connection, Clock::time_point now);
    static bool finished(const Connection &connection);

    Options options_;
    int listen_fd_ = -1;
    std::uint16_t port_ = 0;
    std::vector<std::unique_ptr<Connection>> connections_;
};

} // namespace vantora::bench
