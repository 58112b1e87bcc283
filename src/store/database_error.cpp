/*
 * Sorts driver errors into connection failures, duplicate keys and the rest, and builds exceptions
 * whose text has passed through redact_uri.
 */
#include "store/database_error.h"

#include "store/client.h"

#include <mongoc/mongoc.h>

#include <QRegularExpression>

namespace vantora::store {

namespace {

bool is_connection_failure(const bson_error_t &error)
{
    switch (error.domain) {
    case MONGOC_ERROR_STREAM:
        return true;
    case MONGOC_ERROR_SERVER_SELECTION:
        // Other codes of this domain fall under Kind::other.
        return error.code == MONGOC_ERROR_SERVER_SELECTION_FAILURE;
    default:
        return false;
    }
}

bool is_duplicate_key(const bson_error_t &error)
{
    // A code has meaning only within its domain, so the number alone is not enough; the switch
    // below checks where it came from.
    if (error.code != MONGOC_ERROR_DUPLICATE_KEY)
        return false;
    switch (error.domain) {
    case MONGOC_ERROR_SERVER:
    case MONGOC_ERROR_COLLECTION:
    case MONGOC_ERROR_COMMAND:
    case MONGOC_ERROR_QUERY:
    case MONGOC_ERROR_WRITE_CONCERN:
        return true;
    default:
        return false;
    }
}

// Servers name the refusing index as "... index: NAME dup key: ...".
QString index_name_in(const QString &message)
{
    static const QRegularExpression pattern(QStringLiteral("index: (\\S+)"));
    // "index: email_1 dup key: ..." gives "email_1"; a message without the pattern gives an empty
    // string.
    return pattern.match(message).captured(1);
}

} // namespace

// Redacting before the base class stores the text means what() and message() return only the
// redacted form.
DatabaseError::DatabaseError(Kind kind, const QString &message, int code, QString index_name)
    : std::runtime_error(redact_uri(message).toStdString())
    , kind_(kind)
    , code_(code)
    , index_name_(std::move(index_name))
{}

DatabaseError DatabaseError::from_driver(const bson_error_t &error)
{
    const QString message = QString::fromUtf8(error.message);
    const int code = int(error.code);
    if (is_connection_failure(error))
        return DatabaseError(Kind::connection, message, code);
    if (is_duplicate_key(error))
        return DatabaseError(Kind::duplicate_key, message, code, index_name_in(message));
    return DatabaseError(Kind::other, message, code);
}

} // namespace vantora::store
