#pragma once

#include <QList>
#include <QtGlobal>

class QTextDocument;

namespace vantora::documents {

// A stretch of a body laid out in one long column that goes on one page, below the strips that
// page repeats (the header rows of a table it continues), in the body's own coordinates.
struct PageSlice
{
    struct Strip
    {
        qreal top = 0;
        qreal bottom = 0;
    };
    qreal top = 0;
    qreal bottom = 0;
    QList<Strip> repeated;
};

// Cuts a body into pages of a height without cutting through what must stay whole: a line, a
// short paragraph (a lesson of the timetable, a field), a table row that fits a page, a section's
// title with its table's first row, and the closing part (the signatures), which also takes along
// what stands just before it so that it is never alone on a page. A table continued on the next
// page repeats its header rows there.
class PagePlan
{
public:
    // body: laid out without pages (page height -1) at the page's width. closing_top: where the
    // closing part starts, or a negative value when the body has none.
    static QList<PageSlice> plan(const QTextDocument &body, qreal page_height, qreal closing_top);
};

} // namespace vantora::documents
