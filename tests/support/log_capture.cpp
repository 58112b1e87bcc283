#include "support/log_capture.h"

#include <QStringList>

namespace vantora::testing {

namespace {
LogCapture *active = nullptr;

QString level_name(QtMsgType type)
{
    switch (type) {
    case QtDebugMsg:
        return QStringLiteral("DEBUG");
    case QtInfoMsg:
        return QStringLiteral("INFO");
    case QtWarningMsg:
        return QStringLiteral("WARNING");
    case QtCriticalMsg:
        return QStringLiteral("ERROR");
    case QtFatalMsg:
        return QStringLiteral("CRITICAL");
    }
    return {};
}
} // namespace

LogCapture::LogCapture()
{
    active = this;
    previous_ = qInstallMessageHandler(&LogCapture::handler);
}

LogCapture::~LogCapture()
{
    qInstallMessageHandler(previous_);
    active = nullptr;
}

void LogCapture::handler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (!active)
        return;
    active->records_.append({type, QString::fromUtf8(context.category ? context.category : ""),
                             message});
    if (active->previous_)
        active->previous_(type, context, message);
}

QStringList LogCapture::lines(const QString &category) const
{
    QStringList out;
    for (const auto &r : records_)
        if (r.category == category)
            out << level_name(r.type) + QLatin1Char(' ') + r.message;
    return out;
}

} // namespace vantora::testing
