#include "store/client.h"

#include "store/command_counter.h"
#include "store/database_error.h"
#include "store/driver.h"
#include "store/uri.h"

#include <mongoc/mongoc.h>

#include <QLoggingCategory>
#include <QRegularExpression>
#include <QStringList>
#include <QUrl>

#include <algorithm>
#include <mutex>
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

// The secret parts of the connection strings clients were created with. Read by the driver's
// log handler on the pool's monitoring thread, and never destroyed, for the same reason as the
// pattern below.
struct Secrets
{
    std::mutex mutex;
    QStringList texts; // longest first, so that a piece never hides part of a longer one
};

Secrets &secrets()
{
    static auto *value = new Secrets;
    return *value;
}

// The whole user information, its password, and the password's pieces between the characters
// the driver may cut it at, each as written and percent-decoded.
void remember_secrets_of(const QString &uri)
{
    const QString userinfo = userinfo_in_uri(uri);
    const qsizetype colon = userinfo.indexOf(QLatin1Char(':'));
    if (colon < 0)
        return;
    const QString password = userinfo.mid(colon + 1);
    QStringList found = {userinfo, password};
    static const QRegularExpression separators(QStringLiteral("[@/:?]"));
    found << password.split(separators, Qt::SkipEmptyParts);
    for (const QString &text : QStringList(found))
        found << QUrl::fromPercentEncoding(text.toUtf8());

    Secrets &known = secrets();
    const std::lock_guard lock(known.mutex);
    for (const QString &text : std::as_const(found))
        if (!text.isEmpty() && !known.texts.contains(text))
            known.texts << text;
    std::sort(known.texts.begin(), known.texts.end(),
              [](const QString &a, const QString &b) { return a.size() > b.size(); });
}

} // namespace

Client::Client(const QString &uri, const ClientOptions &options)
{
    ensure_driver_initialized();
    // The driver reads a C string: a NUL would make it parse only a prefix of the text.
    if (uri.contains(QChar(0)))
        throw DatabaseError(DatabaseError::Kind::other,
                            QStringLiteral("Invalid URI: it contains a NUL character"));
    remember_secrets_of(uri);
    bson_error_t error;
    mongoc_uri_t *parsed = mongoc_uri_new_with_error(uri.toUtf8().constData(), &error);
    if (!parsed)
        throw DatabaseError(DatabaseError::Kind::other, QString::fromUtf8(error.message));
    warn_of_unverified_tls(parsed);
    mongoc_uri_set_option_as_int32(parsed, MONGOC_URI_SERVERSELECTIONTIMEOUTMS,
                                   options.server_selection_timeout_ms);
    mongoc_uri_set_option_as_int32(parsed, MONGOC_URI_CONNECTTIMEOUTMS, options.connect_timeout_ms);
    if (!mongoc_uri_has_option(parsed, MONGOC_URI_SOCKETTIMEOUTMS))
        mongoc_uri_set_option_as_int32(parsed, MONGOC_URI_SOCKETTIMEOUTMS,
                                       options.socket_timeout_ms);
    if (mongoc_uri_get_tls(parsed) && !options.ca_file.isEmpty() &&
        !mongoc_uri_has_option(parsed, MONGOC_URI_TLSCAFILE))
        mongoc_uri_set_option_as_utf8(parsed, MONGOC_URI_TLSCAFILE,
                                      options.ca_file.toUtf8().constData());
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
    Secrets &known = secrets();
    const std::lock_guard lock(known.mutex);
    for (const QString &secret : std::as_const(known.texts))
        // The driver writes host names in lower case, so a piece it took for one appears so.
        redacted.replace(secret, QStringLiteral("***"), Qt::CaseInsensitive);
    return redacted;
}

} // namespace vantora::store
