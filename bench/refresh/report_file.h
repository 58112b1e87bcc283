#pragma once

#include <QString>

namespace vantora::bench {

// Prints a benchmark's table and, when a path is given, writes it there too; false (the reason
// printed as "program: cannot write path") when the file cannot be written.
bool publish_report(const QString &text, const QString &path, const char *program);

} // namespace vantora::bench
