#pragma once

#include <QDateTime>
#include <QString>
#include <QtGlobal>

namespace vantora {

// Routes every Qt log record to BASE_DIR/logs/vantora.log (from `level` up) and to standard
// output (WARNING and up), as "YYYY-MM-DD HH:MM:SS [LEVEL] logger: message". A second call
// changes nothing. An unopenable log file throws std::runtime_error.
void setup_logging(QtMsgType level = QtInfoMsg);

// "YYYY-MM-DD HH:MM:SS [LEVEL] name: message" for a record at the given local time.
QString format_log_line(const QDateTime &local_time, QtMsgType type, const QString &name,
                        const QString &message);

} // namespace vantora
