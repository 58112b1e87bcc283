#pragma once

#include <QDateTime>

#include <cstdint>

namespace vantora::store {

// A UTC instant in whole milliseconds, as the server keeps it.
class DateTime
{
public:
    DateTime() = default;
    explicit DateTime(std::int64_t millis_since_epoch) : millis_(millis_since_epoch) {}

    // Truncates to the millisecond; a local time is converted to UTC first.
    static DateTime from_qdatetime(const QDateTime &time);
    QDateTime to_qdatetime() const; // Qt::UTC

    std::int64_t millis() const { return millis_; }

    friend bool operator==(const DateTime &, const DateTime &) = default;
    friend auto operator<=>(const DateTime &, const DateTime &) = default;

private:
    std::int64_t millis_ = 0;
};

} // namespace vantora::store
