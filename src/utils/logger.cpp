/*
 * Writes Qt's log records as formatted text to a log file and, for the graver ones, to standard
 * output. setup_logging opens the file and then installs handle_message, which Qt calls from then
 * on. Both share one LogState: the handler compares a record's severity with the threshold kept
 * there before writing to the file.
 */
#include "utils/logger.h"

#include "config/settings.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLoggingCategory>

#include <cstdio>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace vantora {

namespace {

// Qt's own enum values are not in order of gravity (QtInfoMsg is numbered above QtFatalMsg), so
// thresholds are compared on this scale instead.
int severity(QtMsgType type)
{
    switch (type) {
    case QtDebugMsg:
        return 10;
    case QtInfoMsg:
        return 20;
    case QtWarningMsg:
        return 30;
    case QtCriticalMsg:
        return 40;
    case QtFatalMsg:
        return 50;
    }
    return 0;
}

QString level_name(QtMsgType type)
{
    switch (type) {
    case QtDebugMsg:
        return u"DEBUG"_s;
    case QtInfoMsg:
        return u"INFO"_s;
    case QtWarningMsg:
        return u"WARNING"_s;
    case QtCriticalMsg:
        return u"ERROR"_s;
    case QtFatalMsg:
        return u"CRITICAL"_s;
    }
    return {};
}

struct LogState
{
    QFile file;
    int file_threshold = 20;
    bool installed = false;
};

LogState &state()
{
    static LogState value;
    return value;
}

void handle_message(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    auto &s = state();
    const char *category = context.category;
    const QString name = (!category || qstrcmp(category, "default") == 0)
                             ? u"root"_s
                             : QString::fromUtf8(category);
    const QByteArray line =
        format_log_line(QDateTime::currentDateTime(), type, name, message).toUtf8() + '\n';
    if (severity(type) >= s.file_threshold && s.file.isOpen()) {
        s.file.write(line);
        // Flushing here gets a fatal record out before Qt aborts the program once the handler
        // returns.
        s.file.flush();
    }
    // The windowed executable may have no standard output: writes then fail silently.
    if (severity(type) >= severity(QtWarningMsg) && stdout) {
        std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
        std::fflush(stdout);
    }
}

} // namespace

QString format_log_line(const QDateTime &local_time, QtMsgType type, const QString &name,
                        const QString &message)
{
    // The four-argument arg() substitutes in one pass, so a "%1" inside the message stays as it
    // is.
    return u"%1 [%2] %3: %4"_s.arg(local_time.toString(u"yyyy-MM-dd HH:mm:ss"_s),
                                    level_name(type), name, message);
}

void setup_logging(QtMsgType level)
{
    auto &s = state();
    QDir base(base_dir());
    if (!base.exists(u"logs"_s))
        base.mkpath(u"logs"_s);
    // Comes after the folder check: a repeated call keeps the first file and level but still
    // recreates a missing logs folder.
    if (s.installed)
        return;
    s.file.setFileName(base.filePath(u"logs/vantora.log"_s));
    if (!s.file.open(QIODevice::WriteOnly | QIODevice::Append))
        throw std::runtime_error("cannot open " + s.file.fileName().toStdString() + ": " +
                                 s.file.errorString().toStdString());
    s.file_threshold = severity(level);
    // Records below the threshold are not even formatted.
    if (severity(level) > severity(QtDebugMsg))
        QLoggingCategory::setFilterRules(u"*.debug=false"_s);
    // Installed last, so a failed open leaves the previous handler in place and a later call can
    // try again.
    qInstallMessageHandler(handle_message);
    s.installed = true;
}

} // namespace vantora
