#include "store/date_time.h"

namespace vantora::store {

DateTime DateTime::from_qdatetime(const QDateTime &time)
{
    // QDateTime already counts whole milliseconds, in UTC whatever its time zone.
    return DateTime(time.toMSecsSinceEpoch());
}

QDateTime DateTime::to_qdatetime() const
{
    return QDateTime::fromMSecsSinceEpoch(millis_, Qt::UTC);
}

} // namespace vantora::store
