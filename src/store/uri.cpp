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

} // namespace vantora::store
