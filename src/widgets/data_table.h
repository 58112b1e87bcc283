#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <initializer_list>

class QTableWidget;
class QTableWidgetItem;
class QWidget;

namespace vantora {

// A read-only list table as every page shows it: whole-row selection, alternating rows, the
// given column stretched.
QTableWidget *make_data_table(const QStringList &headers, int stretch_column,
                              const QString &object_name, QWidget *parent = nullptr);
// Makes these columns as wide as their widest cell or header, once the rows are filled: a
// column that resized itself on every new cell would make filling a page quadratic.
void fit_columns_to_contents(QTableWidget *table, std::initializer_list<int> columns);
// A read-only item with the text, optionally in a colour ("#16A34A").
QTableWidgetItem *make_table_item(const QString &text, const QString &color = {});
// The item's text in bold (a row's total).
void set_bold(QTableWidgetItem *item);
// An amount in đồng, right-aligned, optionally bold.
QTableWidgetItem *make_money_item(std::int64_t amount, bool bold = false);
// The record a row shows, kept on its first cell, and the row of a record selected and scrolled
// to (false when no row shows it).
void set_row_id(QTableWidget *table, int row, const QString &id);
bool select_row_with_id(QTableWidget *table, const QString &id);

} // namespace vantora
