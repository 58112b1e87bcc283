#pragma once

#include "documents/document_builder.h"
#include "services/report.h"

#include <QImage>
#include <QList>

namespace vantora::documents {

// The center's month or year on A4 landscape (a year's tables have a column per month): each
// section's chart as a picture above its table, whose header repeats on every page it runs over,
// with its totals row in bold.
class ReportDocument
{
public:
    // charts: one picture per report chart, in order (drawn by the screens, as on the page).
    static DocumentBuilder build(const Letterhead &letterhead, const Report &report,
                                 const QList<QImage> &charts, const QString &prepared_by);
    // "BaoCao_03-2026.pdf", "BaoCao_2026.pdf"
    static QString file_name(const Report &report);
};

} // namespace vantora::documents
