/*
 * Fits a table's columns, header and rows to its width, when apply() is called and again on each
 * resize of the table. Widths are settled first, from a natural and a floor width per column,
 * because the header and row heights depend on where the text wraps at those widths. applying_ is
 * set for the whole run, so a resize caused by the fitting does not start another.
 */
#include "widgets/column_fit.h"

#include "widgets/styles.h"

#include <QEvent>
#include <QFont>
#include <QFontMetrics>
#include <QHeaderView>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QTableWidget>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <utility>

namespace vantora {

// The table becomes the parent and so owns this object. The two lists hold column indexes and must
// not overlap, since a column in both would be counted twice in the sums.
ColumnFit::ColumnFit(QTableWidget *table, QList<int> fitted, QList<int> wrapping)
    : QObject(table)
    , table_(table)
    , fitted_(std::move(fitted))
    , wrapping_(std::move(wrapping))
{
    table_->setWordWrap(true);
    // Long headers ("Buổi đã dạy tháng này") may go onto two lines too.
    table_->horizontalHeader()->setDefaultAlignment(
        Qt::Alignment(Qt::AlignCenter | Qt::TextWordWrap));
    table_->installEventFilter(this);
}

bool ColumnFit::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == table_ && event->type() == QEvent::Resize && !applying_)
        apply();
    // The event is passed on, so the table still handles its own resize after the fitting.
    return QObject::eventFilter(watched, event);
}

// QTableView hides the size hints that QAbstractItemView offers.
const QAbstractItemView *ColumnFit::view() const
{
    return table_;
}

// The width at which neither the header nor a cell has to wrap.
int ColumnFit::_natural_width(int column) const
{
    return std::max(table_->horizontalHeader()->sectionSizeHint(column),
                    view()->sizeHintForColumn(column));
}

namespace {

// The widest piece of the text between two places where a line may break (spaces, after a
// dash), as the text layout will break it.
int widest_piece(const QFontMetrics &metrics, const QString &text)
{
    int widest = 0;
    QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, text);
    qsizetype from = 0;
    // Each step measures the text between two break positions. Trimming drops the space at the end
    // of a piece, which needs no room at a line's end. An empty text has no boundary and gives 0.
    while (breaks.toNextBoundary() >= 0) {
        const qsizetype to = breaks.position();
        widest = std::max(widest, metrics.horizontalAdvance(text.mid(from, to - from).trimmed()));
        from = to;
    }
    return widest;
}

} // namespace

// Measured in the normal weight, captions would seem narrower than they are drawn.
QFont ColumnFit::_header_font() const
{
    // The style sheet draws headers in semi-bold.
    QFont font = table_->horizontalHeader()->font();
    font.setWeight(QFont::DemiBold);
    return font;
}

// What the header adds around its text, found by subtraction: a hint of 120 with a text of 96
// leaves 24. A column without a header item counts its whole hint.
int ColumnFit::_header_padding(int column) const
{
    const QFontMetrics metrics(_header_font());
    const QString text = table_->horizontalHeaderItem(column)
                             ? table_->horizontalHeaderItem(column)->text()
                             : QString();
    return std::max(0, table_->horizontalHeader()->sectionSizeHint(column) -
                           metrics.horizontalAdvance(text));
}

int ColumnFit::_floor_width(int column) const
{
    const QFontMetrics header_metrics(_header_font());
    const QTableWidgetItem *header = table_->horizontalHeaderItem(column);
    int floor =
        (header ? widest_piece(header_metrics, header->text()) : 0) + _header_padding(column);
    // A fitted column may wrap its header but not its cells, so their full width is the limit.
    if (!wrapping_.contains(column))
        return std::max(floor, view()->sizeHintForColumn(column));
    const QFontMetrics metrics(table_->font());
    // Goes through all rows, because one long word anywhere sets the limit for the column. Cells
    // without an item are skipped.
    for (int row = 0; row < table_->rowCount(); ++row)
        if (const QTableWidgetItem *item = table_->item(row, column))
            floor =
                std::max(floor, widest_piece(metrics, item->text()) + 2 * TABLE_ITEM_PADDING + 2);
    return floor;
}

void ColumnFit::apply()
{
    // Resets the flag on every way out, also when an exception passes through.
    const QScopedValueRollback<bool> guard(applying_, true);
    _fit_columns();
    _fit_rows();
}

void ColumnFit::_fit_columns()
{
    QHeaderView *header = table_->horizontalHeader();
    // The wrapping columns go first, so that index 0 is the first of them when the spare width is
    // given out below.
    QList<int> columns = wrapping_;
    for (int column : std::as_const(fitted_))
        columns << column;
    // A stretched or content-sized section would not keep the widths set below.
    for (int column : std::as_const(columns))
        header->setSectionResizeMode(column, QHeaderView::Interactive);

    int fixed = 0;
    for (int column = 0; column < table_->columnCount(); ++column)
        if (!table_->isColumnHidden(column) && !columns.contains(column))
            fixed += table_->columnWidth(column);
    // From the table's own width: the row numbers and the viewport are laid out later, and a
    // vertical scroll bar may come with taller rows.
    const QHeaderView *numbers = table_->verticalHeader();
    const int view_width = table_->width() - 2 * table_->frameWidth() -
                           (numbers->isHidden() ? 0 : numbers->sizeHint().width()) -
                           table_->verticalScrollBar()->sizeHint().width();
    const int room = view_width - fixed;

    QList<int> natural, floor;
    int natural_sum = 0, floor_sum = 0;
    for (int column : std::as_const(columns)) {
        natural << _natural_width(column);
        // Capped at the natural width, so that what a column can lose is never negative.
        floor << std::min(natural.last(), _floor_width(column));
        natural_sum += natural.last();
        floor_sum += floor.last();
    }
    if (natural_sum <= room) {
        for (int i = 0; i < columns.size(); ++i)
            table_->setColumnWidth(columns[i], natural[i]);
        // With natural widths 150 and 100 and room for 300, the first column gets 150 + 300 - 250
        // = 200. Without a wrapping column the spare width stays empty.
        if (!wrapping_.isEmpty())
            table_->setColumnWidth(columns[0], natural[0] + room - natural_sum);
    } else {
        // Each gives up the same share of what it could lose.
        const double share =
            natural_sum == floor_sum
                ? 0.0
                : std::clamp(double(natural_sum - room) / (natural_sum - floor_sum), 0.0, 1.0);
        // Natural widths 200 and 100, floors 100 and 80, room 240: share = (300 - 240) / (300 -
        // 180) = 0.5, giving 150 and 90. Adding 0.999 rounds each loss up, so fractions cannot
        // push the sum over the room. With less room than the floors need, the share stops at 1
        // and the columns stay at their floors.
        for (int i = 0; i < columns.size(); ++i)
            table_->setColumnWidth(columns[i],
                                   natural[i] - int(share * (natural[i] - floor[i]) + 0.999));
    }
    _fit_header();
}

void ColumnFit::_fit_header()
{
    QHeaderView *header = table_->horizontalHeader();
    // Measured on the first run and kept as the base for all later heights; 0 means not measured
    // yet.
    if (one_line_header_ == 0)
        one_line_header_ = header->sizeHint().height();
    const QFontMetrics metrics(_header_font());
    int lines = 1;
    for (int column = 0; column < table_->columnCount(); ++column)
        if (const QTableWidgetItem *item = table_->horizontalHeaderItem(column);
            item && !table_->isColumnHidden(column)) {
            // At least 1, so that a column narrower than its padding still gives a usable
            // rectangle.
            const int width = std::max(1, table_->columnWidth(column) - _header_padding(column));
            const QRect text =
                metrics.boundingRect(QRect(0, 0, width, 10'000), Qt::TextWordWrap, item->text());
            lines = std::max(lines, int(text.height() / metrics.lineSpacing()));
        }
    // Set on every run, so the header also gets lower again once the captions fit: three lines add
    // two line spacings, one line adds none.
    header->setMinimumHeight(one_line_header_ + (lines - 1) * metrics.lineSpacing());
}

// Runs after the widths are final, since the height hint of a row with wrapped text depends on
// them.
void ColumnFit::_fit_rows()
{
    const int grid_line = table_->showGrid() ? 1 : 0;
    for (int row = 0; row < table_->rowCount(); ++row) {
        // A cell widget needs the item padding around it as well (see ActionCell::place_in).
        int needed = view()->sizeHintForRow(row);
        for (int column = 0; column < table_->columnCount(); ++column)
            if (const QWidget *cell = table_->cellWidget(row, column))
                needed = std::max(needed,
                                  cell->sizeHint().height() + 2 * TABLE_ITEM_PADDING + grid_line);
        // Sets the height outright instead of only raising it, so rows shrink again when wider
        // columns need fewer lines.
        table_->setRowHeight(row, needed);
    }
}

} // namespace vantora
