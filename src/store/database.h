#pragma once

#include "store/collection.h"
#include "store/document.h"

#include <QString>
#include <QStringList>

#include <optional>

typedef struct _mongoc_client_t mongoc_client_t;

namespace vantora::store {

// A database of a client; the client must outlive it. Cheap to copy: it holds no driver handle.
class Database
{
public:
    Database(mongoc_client_t *client, QString name)
        : client_(client)
        , name_(std::move(name))
    {}

    const QString &name() const { return name_; }
    Collection collection(const QString &name) const;
    // Runs a command on this database and returns the server's reply.
    Document run_command(const Document &command) const;
    // The names of the database's collections as the server lists them, views left out, sorted;
    // none from a server that has no listCollections command.
    std::optional<QStringList> collection_names() const;

private:
    mongoc_client_t *client_;
    QString name_;
};

} // namespace vantora::store
