#include "store/client.h"

#include "store/command_counter.h"
#include "store/database_error.h"
#include "store/driver.h"

#include <mongoc/mongoc.h>

#include <QLoggingCategory>
#include <QRegularExpression>
#include <QStringList>

#include <utility>

Q_LOGGING_CATEGORY(lcClient, "store.client")

namespace vantora::store {

namespace {

// Options that switch off part of the server's TLS verification: the user's explicit choice,
// so the connection is made, but never silently.
void warn_of_unverified_tls(const mongoc_uri_t *uri)
{
    if (!mongoc_uri_get_tls(uri))
        return;
    static const struct
    {
        const char *key; // the driver's canonical, lower-case name
        const char *name;
    } OPTIONS[] = {
        {MONGOC_URI_TLSINSECURE, "tlsInsecure"},
        {MONGOC_URI_TLSALLOWINVALIDCERTIFICATES, "tlsAllowInvalidCertificates"},
        {MONGOC_URI_TLSALLOWINVALIDHOSTNAMES, "tlsAllowInvalidHostnames"},
    };
    QStringList unchecked;
    for (const auto &option : OPTIONS)
        if (mongoc_uri_get_option_as_bool(uri, option.key, false))
            unchecked << QString::fromLatin1(option.name);
    if (!unchecked.isEmpty())
        qCWarning(lcClient).noquote()
            << QStringLiteral("TLS verification of the database server is partly off (%1): its "
                              "identity is not fully checked")
                   .arg(unchecked.join(QStringLiteral(", ")));
}

} // namespace

Client::Client(const QString &uri, const ClientOptions &options)
{
    ensure_driver_initialized();
    // The driver reads a C string: a NUL would make it parse only a prefix of the text.
    if (uri.contains(QChar(0)))
        throw DatabaseError(DatabaseError::Kind::other,
                            QStringLiteral("Invalid URI: it contains a NUL character"));
    bson_error_t error;
    mongoc_uri_t *parsed = mongoc_uri_new_with_error(uri.toUtf8().constData(), &error);
    if (!parsed)
        throw DatabaseError(DatabaseError::Kind::other, QString::fromUtf8(error.message));
    warn_of_unverified_tls(parsed);
    mongoc_uri_set_option_as_int32(parsed, MONGOC_URI_SERVERSELECTIONTIMEOUTMS,
                                   options.server_selection_timeout_ms);
    mongoc_uri_set_option_as_int32(parsed, MONGOC_URI_CONNECTTIMEOUTMS, options.connect_timeout_ms);
    pool_ = mongoc_client_pool_new_with_error(parsed, &error);
    mongoc_uri_destroy(parsed);
    if (!pool_)
        throw DatabaseError::from_driver(error);
    mongoc_client_pool_set_error_api(pool_, MONGOC_ERROR_API_VERSION_2);
    CommandCounter::install(pool_);
    client_ = mongoc_client_pool_pop(pool_);
}

Client::~Client()
{
    release();
}

Client::Client(Client &&other) noexcept
    : pool_(std::exchange(other.pool_, nullptr))
    , client_(std::exchange(other.client_, nullptr))
{}

Client &Client::operator=(Client &&other) noexcept
{
    if (this != &other) {
        release();
        pool_ = std::exchange(other.pool_, nullptr);
        client_ = std::exchange(other.client_, nullptr);
    }
    return *this;
}

void Client::release()
{
    if (client_)
        mongoc_client_pool_push(pool_, std::exchange(client_, nullptr));
    if (pool_)
        mongoc_client_pool_destroy(std::exchange(pool_, nullptr));
}

Database Client::database(const QString &name) const
{
    return Database(client_, name);
}

QString redact_uri(const QString &text)
{
    // Greedy up to the last '@' of the token, so a password holding an unescaped '@', ':' or
    // '/' is hidden as a whole. Never destroyed: the driver still logs while a client that
    // outlived main() closes at exit.
    static const auto *userinfo =
        new QRegularExpression(QStringLiteral("(mongodb(?:\\+srv)?://[^\\s:@/?#]*):\\S*@"),
                               QRegularExpression::CaseInsensitiveOption);
    QString redacted = text;
    redacted.replace(*userinfo, QStringLiteral("\\1:***@"));
    return redacted;
}

} // namespace vantora::store
