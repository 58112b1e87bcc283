/*
 * Runs unzip -p, which writes the named archive member to standard output without extra messages,
 * and returns those bytes decoded as UTF-8.
 */
#include "support/workbook_part.h"

#include <QProcess>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace vantora::testing {

QString workbook_part(const QString &path, const QString &part)
{
    QProcess unzip;
    unzip.start(u"unzip"_s, {u"-p"_s, path, part});
    EXPECT_TRUE(unzip.waitForFinished(10000));
    EXPECT_EQ(unzip.exitCode(), 0) << part.toStdString();
    return QString::fromUtf8(unzip.readAllStandardOutput());
}

} // namespace vantora::testing
