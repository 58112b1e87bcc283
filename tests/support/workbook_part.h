#pragma once

#include <QString>

namespace vantora::testing {

// The text of one part of an .xlsx workbook ("xl/worksheets/sheet1.xml"), read with Debian's
// unzip; empty, with a test failure, when the part cannot be read.
QString workbook_part(const QString &path, const QString &part);

} // namespace vantora::testing
