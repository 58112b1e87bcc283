#include "widgets/action_cell.h"

#include "utils/guarded.h"
#include "widgets/styles.h"

#include <QGridLayout>
#include <QPushButton>
#include <QTableWidget>

#include <algorithm>
#include <limits>

namespace vantora {

ActionCell::ActionCell(int spacing, QWidget *parent)
    : ActionCell(spacing, std::numeric_limits<int>::max(), parent)
{}

ActionCell::ActionCell(int spacing, int per_line, QWidget *parent)
    : QWidget(parent)
    , layout_(new QGridLayout(this))
    , per_line_(std::max(1, per_line))
{
    layout_->setContentsMargins(4, 2, 4, 2);
    layout_->setSpacing(spacing);
}

QPushButton *ActionCell::add_button(const QString &text, const QString &variant,
                                    std::function<void()> on_clicked)
{
    auto *button = new QPushButton(text, this);
    style_button(button, variant);
    if (on_clicked)
        connect(button, &QPushButton::clicked, this, guarded(std::move(on_clicked)));
    layout_->addWidget(button, buttons_ / per_line_, buttons_ % per_line_);
    ++buttons_;
    return button;
}

void ActionCell::place_in(QTableWidget *table, int row, int column)
{
    // Buttons keep their own size when the cell is wider (for another row's more buttons) or
    // taller (for another column's longer text), together at the left and in the middle.
    layout_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    table->setCellWidget(row, column, this);
    ensurePolished();
    // A cell widget gets the item's text area: the row less the grid line and the item padding.
    const int grid_line = table->showGrid() ? 1 : 0;
    const int extra = 2 * TABLE_ITEM_PADDING + grid_line;
    table->setRowHeight(row, std::max(table->rowHeight(row), sizeHint().height() + extra));
    table->setColumnWidth(column, std::max(table->columnWidth(column), sizeHint().width() + extra));
}

} // namespace vantora
