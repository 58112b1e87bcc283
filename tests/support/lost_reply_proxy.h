#pragma once

#include <QString>

#include <atomic>
#include <cstdint>
#include <mutex>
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
    // The reply to the `occurrence`-th command named `command` ("insert", "update", "find") on
    // the collection is lost from now on; a later call replaces an earlier one not yet used.
    void lose_reply(const QString &command, const QString &collection, int occurrence = 1);
    // How many replies were lost so far.
    int lost() const { return lost_; }

private:
    struct Rule
    {
        std::string command;
        std::string collection;
        int left = 0; // matching commands still to pass before the one whose reply is lost
        bool armed = false;
    };
    // Whether the reply to this message from the client is to be lost.
    bool takes_reply(const std::string &message);
    void run();

    int listen_fd_ = -1;
    std::uint16_t port_ = 0;
    std::uint16_t target_port_ = 0;
    int wake_[2] = {-1, -1};
    std::mutex mutex_;
    Rule rule_;
    std::atomic<int> lost_{0};
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

} // namespace vantora::testing
