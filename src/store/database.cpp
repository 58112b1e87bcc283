/*
 * Runs database-level calls through a borrowed client, passing the database name anew each time
 * because only the client pointer and the name are stored. Collections come back owning a fresh
 * driver handle, while replies and name lists are copied into the program's own types and the
 * driver's memory is freed.
 */
#include "store/database.h"

#include "store/bson_convert.h"
#include "store/database_error.h"

#include <mongoc/mongoc.h>

namespace vantora::store {

Collection Database::collection(const QString &name) const
{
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
    Document result = from_bson(&reply);
    bson_destroy(&reply);
    if (!ok)
        throw DatabaseError::from_driver(error);
    return result;
}

std::optional<QStringList> Database::collection_names() const
{
    mongoc_database_t *database = mongoc_client_get_database(client_, name_.toUtf8().constData());
    const BsonDocument opts =
        to_bson(Document{{QStringLiteral("filter"),
                          Document{{QStringLiteral("type"), QStringLiteral("collection")}}}});
    bson_error_t error;
    char **names = mongoc_database_get_collection_names_with_opts(database, opts.get(), &error);
    mongoc_database_destroy(database);
    constexpr std::uint32_t COMMAND_NOT_FOUND = 59;
    // The text is tested as well as the code, so a server that reports the missing command without
    // code 59 also gives none instead of an exception.
    if (!names && (error.code == COMMAND_NOT_FOUND ||
                   std::string_view(error.message).starts_with("no such command")))
        return std::nullopt;
    if (!names)
        throw DatabaseError::from_driver(error);
    QStringList result;
    // A null pointer ends the array; bson_strfreev then frees the strings together with it.
    for (char **name = names; *name; ++name)
        result << QString::fromUtf8(*name);
    bson_strfreev(names);
    result.sort();
    return result;
}

} // namespace vantora::store
