#pragma once

#include <QString>
#include <QStringList>

// Rich-text pieces the documents share.
namespace vantora::documents {

// "Label: value" as a row of a two-column table; the value is rich text already escaped.
QString field_row(const QString &label, const QString &value_html);

// The opening tag of a borderless two-column table of field_row()s; spaced from what precedes it
// when it follows a table.
QString fields_table_start(bool spaced = false);

// The opening tag of a bordered table of lines: solid rules on every side (Qt's default border
// style is outset, which leaves the left and top edges without a line).
QString lines_table_start();

// A bordered table of lines: header cells, then rows of cells (rich text already escaped);
// the columns listed in amount_columns are right-aligned. The header repeats on every page.
QString lines_table(const QStringList &headers, const QList<QStringList> &rows,
                    const QList<int> &amount_columns, const QStringList &widths = {});

} // namespace vantora::documents
