#include "documents/page_plan.h"

#include <QAbstractTextDocumentLayout>
#include <QHash>
#include <QPaintDevice>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextTable>

#include <algorithm>

namespace vantora::documents {

namespace {

// Less than a device pixel: edges that meet are not inside each other.
constexpr qreal EPSILON = 0.5;

struct Span
{
    qreal top = 0;
    qreal bottom = 0;
};

struct TableHeader
{
    qreal top = 0;       // the table's top edge
    qreal bottom = 0;    // where its first body row starts
    qreal table_end = 0; // its last row's bottom
};

void tables_in(QTextFrame *frame, QList<QTextTable *> &out)
{
    for (QTextFrame *child : frame->childFrames()) {
        if (auto *table = qobject_cast<QTextTable *>(child))
            out.append(table);
        tables_in(child, out);
    }
}

// The rows of a table from its cells' first and last blocks, with their padding and half of what
// stands between two rows (a border, a spacing), so that a cut between two rows passes through
// neither: cells drawn with borders of their own keep them. The table's lengths are in the
// document's pixels (1/96 inch), which the layout scales to the device's.
QList<Span> table_rows(const QTextTable &table, const QAbstractTextDocumentLayout &layout)
{
    const QPaintDevice *device = layout.paintDevice();
    const qreal scale = device ? device->logicalDpiY() / 96.0 : 1.0;
    const QTextTableFormat format = table.format();
    const qreal around =
        (format.cellPadding() + (format.border() + format.cellSpacing()) / 2) * scale;
    QList<Span> rows(table.rows(), Span{1e12, -1e12});
    for (int row = 0; row < table.rows(); ++row)
        for (int column = 0; column < table.columns(); ++column) {
            const QTextTableCell cell = table.cellAt(row, column);
            if (!cell.isValid() || cell.column() != column)
                continue;
            if (cell.row() == row)
                rows[row].top = std::min(
                    rows[row].top,
                    layout.blockBoundingRect(cell.firstCursorPosition().block()).top() - around);
            if (cell.row() + cell.rowSpan() - 1 == row)
                rows[row].bottom = std::max(
                    rows[row].bottom,
                    layout.blockBoundingRect(cell.lastCursorPosition().block()).bottom() + around);
        }
    return rows;
}

// The largest place at or above limit and below start that cuts through no unit; limit itself
// when a unit is taller than the page.
qreal break_at(const QList<Span> &units, qreal start, qreal limit)
{
    qreal y = limit;
    for (bool moved = true; moved;) {
        moved = false;
        for (const Span &unit : units)
            if (unit.top < y - EPSILON && unit.bottom > y + EPSILON) {
                y = unit.top;
                moved = true;
            }
    }
    return y > start + EPSILON ? y : limit;
}

} // namespace

QList<PageSlice> PagePlan::plan(const QTextDocument &body, qreal page_height, qreal closing_top)
{
    const QAbstractTextDocumentLayout &layout = *body.documentLayout();
    const qreal end = layout.documentSize().height();
    page_height = std::max(page_height, 1.0);

    QList<Span> units;
    // A one-line paragraph standing right before a table (a section's title) goes with it.
    QHash<const QTextFrame *, Span> titles;
    for (QTextBlock block = body.begin(); block.isValid(); block = block.next()) {
        const QRectF rect = layout.blockBoundingRect(block);
        const QTextBlock next = block.next();
        if (next.isValid() && block.lineCount() == 1 && !block.text().isEmpty() &&
            body.frameAt(block.position()) == body.rootFrame()) {
            const QTextFrame *frame = body.frameAt(next.position());
            if (qobject_cast<const QTextTable *>(frame) &&
                frame->parentFrame() == body.rootFrame() &&
                frame->firstPosition() == next.position())
                titles.insert(frame, {rect.top(), rect.bottom()});
        }
        if (rect.height() <= page_height / 3) {
            units.append({rect.top(), rect.bottom()});
            continue;
        }
        const QTextLayout *lines = block.layout();
        for (int i = 0; i < lines->lineCount(); ++i) {
            const QTextLine line = lines->lineAt(i);
            units.append({rect.top() + line.y(), rect.top() + line.y() + line.height()});
        }
    }
    QList<QTextTable *> tables;
    tables_in(body.rootFrame(), tables);
    QList<TableHeader> headers;
    for (const QTextTable *table : std::as_const(tables)) {
        const QList<Span> rows = table_rows(*table, layout);
        // A short table (a few fields) stays in one piece, as a short paragraph does.
        if (!rows.isEmpty() && rows.last().bottom - rows.first().top <= page_height / 3)
            units.append({rows.first().top, rows.last().bottom});
        for (const Span &row : rows)
            if (row.bottom > row.top && row.bottom - row.top <= page_height / 2)
                units.append(row);
        const int header_rows = table->format().headerRowCount();
        // Not when the first row is a page's worth itself (the week of the timetable).
        if (const auto title = titles.constFind(table); title != titles.cend() && !rows.isEmpty()) {
            const Span first{title->top,
                             rows[std::min<qsizetype>(header_rows, rows.size() - 1)].bottom};
            if (first.bottom - first.top <= page_height / 2)
                units.append(first);
        }
        if (header_rows > 0 && header_rows < rows.size() &&
            table->parentFrame() == body.rootFrame()) {
            const QRectF frame = layout.frameBoundingRect(const_cast<QTextTable *>(table));
            headers.append({frame.top(), rows[header_rows].top, rows.last().bottom});
        }
    }
    if (closing_top >= 0) {
        // The closing takes along the last unit that ends above it (the widest, of those that
        // end together: a table's last row rather than the row's last line).
        qreal last_bottom = -1;
        for (const Span &unit : std::as_const(units))
            if (unit.bottom <= closing_top + EPSILON)
                last_bottom = std::max(last_bottom, unit.bottom);
        qreal from = closing_top;
        for (const Span &unit : std::as_const(units))
            if (unit.bottom <= closing_top + EPSILON && unit.bottom >= last_bottom - EPSILON)
                from = std::min(from, unit.top);
        units.append({std::min(from, closing_top), end});
    }

    QList<PageSlice> pages;
    qreal start = 0;
    while (true) {
        PageSlice page{start, end, {}};
        qreal room = page_height;
        for (const TableHeader &header : std::as_const(headers))
            if (start > header.bottom + EPSILON && start < header.table_end - EPSILON) {
                page.repeated.append({header.top, header.bottom});
                room -= header.bottom - header.top;
            }
        if (room < page_height / 4) {
            page.repeated.clear();
            room = page_height;
        }
        if (start + room >= end - EPSILON) {
            pages.append(page);
            return pages;
        }
        page.bottom = break_at(units, start, start + room);
        pages.append(page);
        start = page.bottom;
    }
}

} // namespace vantora::documents
