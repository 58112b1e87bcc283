#include "store/uri.h"

#include "store/driver.h"

#include <mongoc/mongoc.h>

namespace vantora::store {

QString database_in_uri(const QString &uri)
{
    if (uri.isEmpty())
        return {};
    ensure_driver_initialized();
    bson_error_t error;
    mongoc_uri_t *parsed = mongoc_uri_new_with_error(uri.toUtf8().constData(), &error);
    if (!parsed)
        return {};
    const char *name = mongoc_uri_get_database(parsed);
    QString result = name ? QString::fromUtf8(name) : QString();
    mongoc_uri_destroy(parsed);
    return result;
}

QString userinfo_in_uri(const QString &uri)
{
    const qsizetype scheme_end = uri.indexOf(QStringLiteral("://"));
    if (scheme_end < 0)
        return {};
    const qsizetype start = scheme_end + 3;
    // The options begin at a '?' after the path's '/'; a '?' before any '/' can only be part of
    // the password, and the user information then runs to the last '@' before the host.
    const qsizetype slash = uri.indexOf(QLatin1Char('/'), start);
    const qsizetype query = slash < 0 ? -1 : uri.indexOf(QLatin1Char('?'), slash);
    const qsizetype end = query < 0 ? uri.size() : query;
    const qsizetype at = uri.lastIndexOf(QLatin1Char('@'), end - 1);
    if (at < start)
        return {};
    return uri.mid(start, at - start);
}

bool has_unescaped_at_in_userinfo(const QString &uri)
{
    return userinfo_in_uri(uri).contains(QLatin1Char('@'));
}

} // namespace vantora::store
