/*
 * Checks the log line format, the process-wide logging set-up, the startup log and the reporting
 * of unhandled errors. Tests that write files first point the base folder at a temporary one,
 * since the log paths are derived from it.
 */
#include "config/settings.h"
#include "support/database_test.h"
#include "utils/logger.h"
#include "utils/runtime.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLoggingCategory>

#include <gtest/gtest.h>

#include <stdexcept>

Q_LOGGING_CATEGORY(lcLoggerTest, "tests.logger")

using namespace Qt::StringLiterals;
using namespace vantora;

namespace {

// A file that cannot be opened reads as empty, so a missing log shows up as a failed comparison.
QByteArray read_file(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(LogLine, Format)
{
    // The 999 milliseconds are cut off, not rounded up to second 43.
    const QDateTime at(QDate(2025, 3, 1), QTime(8, 15, 42, 999));
    EXPECT_EQ(format_log_line(at, QtCriticalMsg, u"config.database"_s, u"timed out"_s),
              u"2025-03-01 08:15:42 [ERROR] config.database: timed out"_s);
    EXPECT_EQ(format_log_line(at, QtWarningMsg, u"x"_s, u"m"_s), u"2025-03-01 08:15:42 [WARNING] x: m"_s);
}

// Logging is process-wide, so one test covers the thresholds and the idempotent set-up.
TEST(Logging, InfoToFileWarningToStdoutOnce)
{
    QTemporaryDir dir;
    // Must come before setup_logging(), so that the log file is created in the temporary folder.
    set_base_dir(dir.path());
    setup_logging();
    setup_logging(); // a second call adds nothing
    qCDebug(lcLoggerTest) << "debug line";
    qCInfo(lcLoggerTest) << "info line";
    // Without noquote() the text would be logged in quotation marks and the match below would
    // fail.
    qCCritical(lcLoggerTest).noquote() << u"lỗi một"_s;
    const QString text = QString::fromUtf8(read_file(QDir(dir.path()).filePath(u"logs/vantora.log"_s)));
    EXPECT_FALSE(text.contains(u"debug line"_s));
    EXPECT_EQ(text.count(u"[INFO] tests.logger: info line"_s), 1);
    EXPECT_EQ(text.count(u"[ERROR] tests.logger: lỗi một"_s), 1);
    // Puts Qt's default handler back, so later tests do not log through this one.
    qInstallMessageHandler(nullptr);
}

TEST(CrashLog, AppendsEntriesWithOneLineBreak)
{
    QTemporaryDir dir;
    set_base_dir(dir.path());
    // These texts have no line break and get one each; the one below already ends in a break and
    // gets no second.
    for (int i = 0; i < 3; ++i)
        runtime::write_crash_log(u"Vantora startup"_s);
    const QString path = runtime::write_crash_log(u"Startup error: boom\n"_s);
    EXPECT_EQ(path, QDir(dir.path()).filePath(u"logs/startup.log"_s));
    EXPECT_EQ(read_file(path), "Vantora startup\nVantora startup\nVantora startup\nStartup error: boom\n");
}

TEST(CrashLog, UnwritableFolderThrows)
{
    QTemporaryDir dir;
    QFile blocker(QDir(dir.path()).filePath(u"logs"_s));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)); // a file where the folder should be
    blocker.close();
    set_base_dir(dir.path());
    EXPECT_THROW(runtime::write_crash_log(u"x"_s), std::runtime_error);
}

TEST(UnhandledError, ReportGoesToTheLogThenTheNotifier)
{
    QTemporaryDir dir;
    set_base_dir(dir.path());
    QString notified;
    // The exception must be swallowed by log_unhandled_exception(), or it would end this test.
    runtime::set_unhandled_error_notifier([&](const QString &path) {
        notified = path;
        throw std::runtime_error("ignored");
    });
    runtime::log_unhandled_exception(u"std::runtime_error"_s, u"database gone"_s);
    // The notifier refers to a local variable, so it is removed before that goes out of scope.
    runtime::set_unhandled_error_notifier({});
    EXPECT_EQ(notified, runtime::startup_log_path());
    EXPECT_TRUE(read_file(notified).contains("std::runtime_error: database gone"));
}

TEST(Runtime, ExeDirIsTheTestProgramsFolder)
{
    EXPECT_EQ(runtime::exe_dir(), QCoreApplication::applicationDirPath());
}

} // namespace
