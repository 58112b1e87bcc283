/*
 * The text goes to standard output before the file is opened, so a path that cannot be written
 * still leaves the whole report on the console.
 */
#include "report_file.h"

#include <QFile>

#include <cstdio>

namespace vantora::bench {

bool publish_report(const QString &text, const QString &path, const char *program)
{
    std::fputs(text.toUtf8().constData(), stdout);
    if (path.isEmpty())
        return true;
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text.toUtf8()) >= 0)
        return true;
    std::fprintf(stderr, "%s: cannot write %s\n", program, qPrintable(path));
    return false;
}

} // namespace vantora::bench
