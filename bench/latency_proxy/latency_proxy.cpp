/*
 * Forwards TCP connections on the loopback address in one thread, built around a single poll loop.
 * Each accepted client is paired with a new connection to the target, and each pair has two
 * independent queues, one per direction. Bytes read from one side are stamped with the time they
 * fall due, wait in their queue and are sent to the other side once that time has come. The end of
 * a stream passes through the same queue, so it cannot overtake data still waiting.
 */
#include "latency_proxy.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace vantora::bench {

namespace {
// Reading pauses while this much is waiting in one direction, so a slow reader bounds memory.
constexpr std::size_t MAX_PENDING_BYTES = 16u << 20;
// The largest chunk a single read can make. The pending limit is tested before each read, so a
// queue can exceed it by a little less than this much.
constexpr std::size_t READ_SIZE = 64u << 10;
// poll wakes at least this often to notice stop() and the time limit.
constexpr int MAX_WAIT_MS = 200;

// Shared by the whole process, because a signal handler has no proxy object to call. It is not
// reset here, so once set it also ends any later `run`.
std::atomic<bool> stop_requested{false};

[[noreturn]] void fail(const char *what)
{
    throw std::runtime_error(std::string(what) + ": " + std::strerror(errno));
}

// Without non-blocking sockets one slow peer would hold up every other connection in the loop.
// TCP_NODELAY keeps the kernel from holding back small writes, which would add to the delay being
// simulated.
void set_nonblocking_nodelay(int fd)
{
    const int flags = fcntl(fd, F_GETFL, 0);
    fcntl(fd, F_SETFL, flags | O_NONBLOCK);
    const int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
}

sockaddr_in loopback(std::uint16_t port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// An interrupted call counts as one that would block: the data stays where it is and the next poll
// round tries again.
bool would_block()
{
    return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
}
} // namespace

// Both directions use the same two descriptors with their roles swapped, so closing those of `up`
// closes everything. Closing those of `down` as well would close each descriptor twice.
LatencyProxy::Connection::~Connection()
{
    if (up.from >= 0)
        close(up.from);
    if (up.to >= 0)
        close(up.to);
}

LatencyProxy::LatencyProxy(const Options &options)
    : options_(options)
{
    listen_fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listen_fd_ < 0)
        fail("socket");
    const int one = 1;
    setsockopt(listen_fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in address = loopback(options.listen_port);
    if (bind(listen_fd_, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0)
        fail("bind 127.0.0.1");
    if (listen(listen_fd_, 16) != 0)
        fail("listen");
    // With listen port 0 the system chooses the port during bind, so the real number has to be
    // read back from the socket.
    socklen_t length = sizeof address;
    getsockname(listen_fd_, reinterpret_cast<sockaddr *>(&address), &length);
    port_ = ntohs(address.sin_port);
    fcntl(listen_fd_, F_SETFL, fcntl(listen_fd_, F_GETFL, 0) | O_NONBLOCK);
}

LatencyProxy::~LatencyProxy()
{
    connections_.clear();
    if (listen_fd_ >= 0)
        close(listen_fd_);
}

void LatencyProxy::stop()
{
    stop_requested = true;
}

// Takes one client per poll round; others stay in the listen queue and are reported again. The
// connection to the target is made while that socket is still blocking, and both sockets become
// non-blocking only afterwards. A client over the limit, or one whose target cannot be reached, is
// simply closed.
void LatencyProxy::accept_one()
{
    const int client = accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0)
        return;
    if (connections_.size() >= options_.max_connections) {
        close(client);
        return;
    }
    const int server = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_in target = loopback(options_.target_port);
    if (server < 0 ||
        connect(server, reinterpret_cast<const sockaddr *>(&target), sizeof target) != 0) {
        if (server >= 0)
            close(server);
        close(client);
        return;
    }
    set_nonblocking_nodelay(client);
    set_nonblocking_nodelay(server);
    auto connection = std::make_unique<Connection>();
    connection->up.from = client;
    connection->up.to = server;
    connection->down.from = server;
    connection->down.to = client;
    connections_.push_back(std::move(connection));
}

// Reads until the socket is empty, the stream ends or the queue is full. Each chunk gets its own
// due time, and as the clock is steady and the delay fixed, the queue stays sorted by due time.
void LatencyProxy::read_into(Direction &direction, Connection &connection)
{
    while (!direction.reader_done && direction.pending_bytes < MAX_PENDING_BYTES) {
        std::string buffer(READ_SIZE, '\0');
        const ssize_t got = recv(direction.from, buffer.data(), buffer.size(), 0);
        if (got > 0) {
            buffer.resize(static_cast<std::size_t>(got));
            direction.pending_bytes += buffer.size();
            direction.pending.push_back({Clock::now() + options_.delay, std::move(buffer)});
        } else if (got == 0) {
            direction.reader_done = true;
        } else {
            if (!would_block())
                connection.broken = true;
            return;
        }
    }
}

void LatencyProxy::write_due(Direction &direction, Connection &connection, Clock::time_point now)
{
    // Looking at the front is enough because the queue is in due order.
    while (!direction.pending.empty() && direction.pending.front().due <= now) {
        Chunk &chunk = direction.pending.front();
        const ssize_t put = send(direction.to, chunk.bytes.data() + chunk.sent,
                                 chunk.bytes.size() - chunk.sent, MSG_NOSIGNAL);
        if (put < 0) {
            if (!would_block())
                connection.broken = true;
            return;
        }
        // The kernel may take only part of a chunk. If 40,000 of 65,536 bytes go out, the next
        // call resumes at offset 40,000, and the chunk counts in full towards the pending limit
        // until its last byte is sent.
        chunk.sent += static_cast<std::size_t>(put);
        if (chunk.sent < chunk.bytes.size())
            return;
        direction.pending_bytes -= chunk.bytes.size();
        direction.pending.pop_front();
    }
    // Passes on the end of the stream only when every byte before it has been sent. The opposite
    // direction stays open, so a reply can still arrive after the client has finished sending.
    if (direction.reader_done && direction.pending.empty() && !direction.writer_shut) {
        shutdown(direction.to, SHUT_WR);
        direction.writer_shut = true;
    }
}

bool LatencyProxy::finished(const Connection &connection)
{
    return connection.broken || (connection.up.writer_shut && connection.down.writer_shut);
}

void LatencyProxy::run()
{
    const Clock::time_point deadline = Clock::now() + options_.time_limit;
    std::vector<pollfd> polled;
    while (!stop_requested) {
        const Clock::time_point now = Clock::now();
        if (now >= deadline)
            break;

        // Wake for the earliest chunk that is not due yet; due chunks wait for POLLOUT instead.
        Clock::time_point wake = std::min(deadline, now + std::chrono::milliseconds(MAX_WAIT_MS));
        polled.assign(1, pollfd{listen_fd_, POLLIN, 0});
        for (const auto &connection : connections_) {
            short client_events = 0;
            short server_events = 0;
            for (const Direction *direction : {&connection->up, &connection->down}) {
                const bool reads_client = direction == &connection->up;
                if (!direction->reader_done && direction->pending_bytes < MAX_PENDING_BYTES)
                    (reads_client ? client_events : server_events) |= POLLIN;
                if (direction->pending.empty())
                    continue;
                if (direction->pending.front().due <= now)
                    (reads_client ? server_events : client_events) |= POLLOUT;
                else
                    wake = std::min(wake, direction->pending.front().due);
            }
            // Entry 0 is the listener, and connection i owns entries 1 + 2i and 2 + 2i. The
            // entries are pushed even when no events are wanted, because the loop below relies on
            // these positions.
            polled.push_back({connection->up.from, client_events, 0});
            polled.push_back({connection->up.to, server_events, 0});
        }
        // Rounds up, since poll counts whole milliseconds: a wait of 0.4 ms cut down to 0 would
        // make the loop spin until the chunk was due.
        const auto wait = std::chrono::ceil<std::chrono::milliseconds>(wake - now).count();
        if (poll(polled.data(), polled.size(), static_cast<int>(std::max<long long>(0, wait))) <
                0 &&
            errno != EINTR)
            fail("poll");

        for (std::size_t i = 0; i < connections_.size(); ++i) {
            Connection &connection = *connections_[i];
            const short client_seen = polled[1 + 2 * i].revents;
            const short server_seen = polled[2 + 2 * i].revents;
            if ((client_seen | server_seen) & (POLLERR | POLLNVAL))
                connection.broken = true;
            // A hang-up is read like ordinary input, so bytes that arrived before it are still
            // collected.
            if (client_seen & (POLLIN | POLLHUP))
                read_into(connection.up, connection);
            if (server_seen & (POLLIN | POLLHUP))
                read_into(connection.down, connection);
            const Clock::time_point after = Clock::now();
            write_due(connection.up, connection, after);
            write_due(connection.down, connection, after);
        }
        // Removal and accepting wait until the loop is over, because either would shift the
        // connections against their poll entries.
        std::erase_if(connections_, [](const auto &c) { return finished(*c); });
        if (polled[0].revents & POLLIN)
            accept_one();
    }
}

} // namespace vantora::bench
