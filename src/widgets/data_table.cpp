/*
 * Builds the list tables and their cells, and ties rows to records by an id held on the first
 * cell. A page creates the table empty and fills its rows before it sets ids or fits columns,
 * because both work on items already in place.
 */
#include "widgets/data_table.h"

#include "utils/money.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QHeaderView>
#include <QTableWidget>

namespace vantora {

QTableWidget *make_data_table(const QStringList &headers, int stretch_column,
                              const QString &object_name, QWidget *parent)
{
    // The table starts without rows, and stretch_column is a zero-based index into headers.
    auto *table = new QTableWidget(0, int(headers.size()), parent);
    table->setObjectName(object_name);
    table->setHorizontalHeaderLabels(headers);
    table->horizontalHeader()->setSectionResizeMode(stretch_column, QHeaderView::Stretch);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setAlternatingRowColors(true);
    return table;
}

void fit_columns_to_contents(QTableWidget *table, std::initializer_list<int> columns)
{
    for (int column : columns)
        table->resizeColumnToContents(column);
}

QTableWidgetItem *make_table_item(const QString &text, const QString &color)
{
    auto *item = new QTableWidgetItem(text);
    // Edit triggers belong to one table, so the flag keeps the item read-only in a table set up
    // differently too.
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    if (!color.isEmpty())
        item->setForeground(QBrush(QColor(color)));
    return item;
}

void set_bold(QTableWidgetItem *item)
{
    // font() returns a copy, so the change takes effect only through setFont.
    QFont font = item->font();
    font.setBold(true);
    item->setFont(font);
}

QTableWidgetItem *make_money_item(std::int64_t amount, bool bold)
{
    auto *item = make_table_item(money::format(amount));
    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    if (bold)
        set_bold(item);
    return item;
}

void set_row_id(QTableWidget *table, int row, const QString &id)
{
    // Without an item in column 0 the id is silently dropped, and replacing that item later loses
    // it.
    if (QTableWidgetItem *first = table->item(row, 0))
        first->setData(Qt::UserRole, id);
}

bool select_row_with_id(QTableWidget *table, const QString &id)
{
    for (int row = 0; row < table->rowCount(); ++row) {
        const QTableWidgetItem *first = table->item(row, 0);
        // The first match wins; when nothing matches, the selection stays as it was.
        if (first && first->data(Qt::UserRole).toString() == id) {
            table->selectRow(row);
            table->scrollToItem(first);
            return true;
        }
    }
    return false;
}

} // namespace vantora
