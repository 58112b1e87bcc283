#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

namespace vantora::testing {

// Captures log records for its lifetime (they still reach the previous handler).
class LogCapture
{
public:
    struct Record
    {
        QtMsgType type;
        QString category;
        QString message;
    };

    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    const QList<Record> &records() const { return records_; }
    // Records of one category, as "LEVEL message" lines (LEVEL is INFO, WARNING, ERROR...).
    QStringList lines(const QString &category) const;

private:
    static void handler(QtMsgType type, const QMessageLogContext &context, const QString &message);
    QList<Record> records_;
    QtMessageHandler previous_;
};

} // namespace vantora::testing
