#pragma once

#include <QString>

#include <atomic>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

namespace vantora::testing {

// A loopback proxy in front of the test server that passes everything on, except that it can
// lose the reply to one chosen command: the server carries the command out, and the client sees
// its connection cut instead of the answer, as when a network fails at the worst moment.
class LostReplyProxy
{
public:
    // host_port: the server's "127.0.0.1:PORT".
    explicit LostReplyProxy(const QString &host_port);
    ~LostReplyProxy();
    LostReplyProxy(const LostReplyProxy &) = delete;
    LostReplyProxy &operator=(const LostReplyProxy &) = delete;

    // "127.0.0.1:PORT" of the proxy.
    QString host_port() const;
    // Points the process's connection at the proxy, for the named database; the connection is
    // made anew on its next use, so repositories made before still use the old one.
    void connect_process(const QString &database) const;
    // The reply to the `occurrence`-th command named `command` ("insert", "update", "find") on
    // the collection is lost; losses asked for in turn wait for the one before.
    void lose_reply(const QString &command, const QString &collection, int occurrence = 1);
    // Forgets the losses still to come.
    void clear();
    // How many replies were lost so far.
    int lost() const { return lost_; }

private:
    struct Rule
    {
        std::string command;
        std::string collection;
        int left = 0; // matching commands still to pass before the one whose reply is lost
    };
    // Whether the reply to this message from the client is to be lost.
    bool takes_reply(const std::string &message);
    void run();

    int listen_fd_ = -1;
    std::uint16_t port_ = 0;
    std::uint16_t target_port_ = 0;
    int wake_[2] = {-1, -1};
    std::mutex mutex_;
    std::deque<Rule> rules_;
    std::atomic<int> lost_{0};
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

} // namespace vantora::testing
