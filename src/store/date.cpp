/*
 * Converts between calendar days and instants at UTC midnight, with the constructor rejecting
 * invalid days on either path.
 */
#include "store/date.h"


#include <stdexcept>

namespace vantora::store {

Date::Date(QDate day)
    : day_(day)
{
    if (!day_.isValid())
        throw std::invalid_argument("store::Date needs a valid calendar day");
}

Date Date::from_datetime(const DateTime &time)
{
    return Date(time.to_qdatetime().date());
}

DateTime Date::to_datetime() const
{
    // Local midnight could fall on another UTC day.
    return DateTime::from_qdatetime(day_.startOfDay(Qt::UTC));
}

} // namespace vantora::store
