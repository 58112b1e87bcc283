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

// The connection string with any password replaced, for texts that are shown or logged.
QString redact_uri(const QString &text);

} // namespace vantora::store
