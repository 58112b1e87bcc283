#include "support/lost_reply_proxy.h"

#include "config/database.h"
#include "config/settings.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace vantora::testing {

namespace {

constexpr std::int32_t OP_MSG = 2013;

std::int32_t int32_at(const std::string &bytes, std::size_t at)
{
    std::int32_t value = 0;
    std::memcpy(&value, bytes.data() + at, sizeof value); // the wire is little-endian, as is x86
    return value;
}

// The command's name and the collection it names: the first element of an OP_MSG's body.
bool command_of(const std::string &message, std::string &name, std::string &collection)
{
    constexpr std::size_t BODY = 16 + 4 + 1; // header, flag bits, section kind
    if (message.size() < BODY + 6 || int32_at(message, 12) != OP_MSG || message[20] != 0)
        return false;
    const std::size_t type_at = BODY + 4;
    if (message[type_at] != 0x02) // a text
        return false;
    const std::size_t key_end = message.find('\0', type_at + 1);
    if (key_end == std::string::npos || key_end + 5 > message.size())
        return false;
    name = message.substr(type_at + 1, key_end - type_at - 1);
    const std::int32_t length = int32_at(message, key_end + 1);
    if (length < 1 || key_end + 5 + std::size_t(length) > message.size())
        return false;
    collection = message.substr(key_end + 5, std::size_t(length) - 1);
    return true;
}

bool send_all(int fd, const char *data, std::size_t size)
{
    while (size > 0) {
        const ssize_t sent = ::send(fd, data, size, MSG_NOSIGNAL);
        if (sent <= 0)
            return false;
        data += sent;
        size -= std::size_t(sent);
    }
    return true;
}

struct Connection
{
    int client = -1;
    int server = -1;
    std::string from_client; // bytes of a message not yet whole
    bool reply_lost = false; // the next bytes from the server are the reply to lose
    ~Connection()
    {
        ::close(client);
        ::close(server);
    }
};

int connect_to(std::uint16_t port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

LostReplyProxy::LostReplyProxy(const QString &host_port)
    : target_port_(std::uint16_t(host_port.section(QLatin1Char(':'), -1).toUInt()))
{
    listen_fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (listen_fd_ < 0 || ::bind(listen_fd_, reinterpret_cast<sockaddr *>(&address), size) != 0 ||
        ::listen(listen_fd_, 64) != 0 ||
        ::getsockname(listen_fd_, reinterpret_cast<sockaddr *>(&address), &size) != 0 ||
        ::pipe(wake_) != 0)
        throw std::runtime_error("the lost-reply proxy cannot listen");
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { run(); });
}

LostReplyProxy::~LostReplyProxy()
{
    stopping_ = true;
    const char byte = 0;
    [[maybe_unused]] const auto written = ::write(wake_[1], &byte, 1);
    thread_.join();
    ::close(listen_fd_);
    ::close(wake_[0]);
    ::close(wake_[1]);
}

QString LostReplyProxy::host_port() const
{
    return QStringLiteral("127.0.0.1:%1").arg(port_);
}

void LostReplyProxy::connect_process(const QString &database) const
{
    close_connection();
    Settings changed = settings();
    // Short enough that a test waiting on a cut connection is not held long.
    changed.mongodb_uri =
        QStringLiteral("mongodb://%1/%2?serverSelectionTimeoutMS=5000").arg(host_port(), database);
    set_settings(changed);
}

void LostReplyProxy::lose_reply(const QString &command, const QString &collection, int occurrence)
{
    std::lock_guard lock(mutex_);
    rules_.push_back({command.toStdString(), collection.toStdString(), occurrence - 1});
}

void LostReplyProxy::clear()
{
    std::lock_guard lock(mutex_);
    rules_.clear();
}

bool LostReplyProxy::takes_reply(const std::string &message)
{
    std::string name;
    std::string collection;
    if (!command_of(message, name, collection))
        return false;
    std::lock_guard lock(mutex_);
    if (rules_.empty() || name != rules_.front().command || collection != rules_.front().collection)
        return false;
    if (rules_.front().left-- > 0)
        return false;
    rules_.pop_front();
    return true;
}

void LostReplyProxy::run()
{
    std::vector<std::unique_ptr<Connection>> connections;
    char buffer[64 * 1024];
    while (!stopping_) {
        std::vector<pollfd> fds{{listen_fd_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
        for (const auto &connection : connections) {
            fds.push_back({connection->client, POLLIN, 0});
            fds.push_back({connection->server, POLLIN, 0});
        }
        if (::poll(fds.data(), fds.size(), 1000) < 0)
            continue;
        if (fds[0].revents & POLLIN) {
            const int client = ::accept(listen_fd_, nullptr, nullptr);
            const int server = client < 0 ? -1 : connect_to(target_port_);
            if (server < 0) {
                ::close(client);
            } else {
                auto connection = std::make_unique<Connection>();
                connection->client = client;
                connection->server = server;
                connections.push_back(std::move(connection));
            }
        }
        std::vector<Connection *> cut;
        for (std::size_t i = 0; i + 2 < fds.size() && i / 2 < connections.size(); i += 2) {
            Connection &connection = *connections[i / 2];
            const pollfd &from_client = fds[i + 2];
            const pollfd &from_server = fds[i + 3];
            if (from_server.revents & (POLLIN | POLLHUP | POLLERR)) {
                const ssize_t got = ::recv(connection.server, buffer, sizeof buffer, 0);
                // The server answered the command: the client never hears of it.
                if (got > 0 && connection.reply_lost)
                    ++lost_;
                if (got <= 0 || connection.reply_lost ||
                    !send_all(connection.client, buffer, std::size_t(got))) {
                    cut.push_back(&connection);
                    continue;
                }
            }
            if (from_client.revents & (POLLIN | POLLHUP | POLLERR)) {
                const ssize_t got = ::recv(connection.client, buffer, sizeof buffer, 0);
                if (got <= 0) {
                    cut.push_back(&connection);
                    continue;
                }
                connection.from_client.append(buffer, std::size_t(got));
                bool broken = false;
                while (connection.from_client.size() >= 4) {
                    const auto length = std::size_t(int32_at(connection.from_client, 0));
                    if (length < 16 || connection.from_client.size() < length)
                        break;
                    const std::string message = connection.from_client.substr(0, length);
                    connection.from_client.erase(0, length);
                    if (takes_reply(message))
                        connection.reply_lost = true;
                    if (!send_all(connection.server, message.data(), message.size())) {
                        broken = true;
                        break;
                    }
                }
                if (broken)
                    cut.push_back(&connection);
            }
        }
        std::erase_if(connections, [&](const std::unique_ptr<Connection> &connection) {
            return std::find(cut.begin(), cut.end(), connection.get()) != cut.end();
        });
    }
}

} // namespace vantora::testing
