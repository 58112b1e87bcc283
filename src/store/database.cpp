/*
 * Opens collections of one database and runs commands on it, turning a failed command into a
 * DatabaseError.
 */
#include "store/database.h"

#include "store/bson_convert.h"
#include "store/database_error.h"

#include <mongoc/mongoc.h>

namespace vantora::store {

Collection Database::collection(const QString &name) const
{
    // The returned Collection owns the new handle and destroys it.
    return Collection(mongoc_client_get_collection(client_, name_.toUtf8().constData(),
                                                   name.toUtf8().constData()));
}

Document Database::run_command(const Document &command) const
{
    const BsonDocument bson = to_bson(command);
    bson_t reply;
    bson_error_t error;
    const bool ok = mongoc_client_command_simple(client_, name_.toUtf8().constData(), bson.get(),
                                                 nullptr, &reply, &error);
    // The driver initialises the reply on failure too, so it is decoded and freed before ok is
    // tested.
    Document result = from_bson(&reply);
    bson_destroy(&reply);
    if (!ok)
        throw DatabaseError::from_driver(error);
    return result;
}

} // namespace vantora::store
