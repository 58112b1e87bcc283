#pragma once

#include "store/database.h"

#include <QString>

typedef struct _mongoc_client_pool_t mongoc_client_pool_t;
typedef struct _mongoc_client_t mongoc_client_t;

namespace vantora::store {

struct ClientOptions
{
    int server_selection_timeout_ms = 10000;
    int connect_timeout_ms = 10000;
    // Used unless the connection string sets socketTimeoutMS: without it a server that stops
    // answering without closing the connection holds every call for the driver's five minutes.
    int socket_timeout_ms = 15000;
    // The CA bundle to verify a TLS server with when the connection string names none. Handed
    // to the driver itself, since not every TLS library it may be built with (Windows' own)
    // reads SSL_CERT_FILE.
    QString ca_file;
};

// Owns a client pool and the one client popped from it. The pool monitors replica sets in the
// background, so server selection honours the full time-out. Creating it does not contact the
// server; an unparsable connection string throws DatabaseError (kind other).
class Client
{
public:
    Client(const QString &uri, const ClientOptions &options = {});
    ~Client();
    Client(Client &&other) noexcept;
    Client &operator=(Client &&other) noexcept;
    Client(const Client &) = delete;
    Client &operator=(const Client &) = delete;

    Database database(const QString &name) const;

private:
    void release();

    mongoc_client_pool_t *pool_ = nullptr;
    mongoc_client_t *client_ = nullptr;
};

// The text with the password of any connection string in it replaced, and every part of the
// user information of the connection strings clients were created with, wherever it appears:
// a password holding an unescaped '@' reaches the driver's messages as part of a host name.
QString redact_uri(const QString &text);

} // namespace vantora::store
