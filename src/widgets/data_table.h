#pragma once

#include <QString>
#include <QStringList>

class QTableWidget;
class QTableWidgetItem;
class QWidget;

namespace vantora {

// A read-only list table as every page shows it: whole-row selection, alternating rows, the
// given column stretched.
QTableWidget *make_data_table(const QStringList &headers, int stretch_column,
                              const QString &object_name, QWidget *parent = nullptr);
// A read-only item with the text, optionally in a colour ("#16A34A").
QTableWidgetItem *make_table_item(const QString &text, const QString &color = {});

} // namespace vantora
