/*
 * Renders a center report as one landscape sheet holding a section per table. For each table build
 * writes the title, then the pictures of the charts with the same title, then the table itself.
 * Pictures are registered with the builder under a name, and the HTML refers to them by that name.
 * table_html turns the cells into text and appends the totals as a last bold row.
 */
#include "documents/report_document.h"

#include "documents/document_html.h"

using namespace Qt::StringLiterals;

namespace vantora::documents {

namespace {

// Width of a chart on the page, in the document's pixels (1/96 inch).
constexpr int CHART_WIDTH = 900;

QString section_title(const QString &title)
{
    return u"<p style=\"margin-top:14px; margin-bottom:4px; font-size:11pt; font-weight:700;\">"
           "%1</p>"_s.arg(DocumentBuilder::html(title));
}

QString table_html(const ReportTable &table)
{
    // The first row stands for all rows when deciding which columns are numeric; a table with only
    // totals uses that row. A column whose first cell is text is therefore not marked numeric,
    // even if later cells hold numbers.
    const QList<ReportCell> &shape = table.rows.isEmpty() ? table.totals : table.rows.first();
    QList<int> numeric;
    for (int column = 0; column < shape.size(); ++column)
        if (shape[column].is_numeric())
            numeric << column;
    QStringList headers;
    for (const QString &column : table.columns)
        headers << DocumentBuilder::html(column);
    QList<QStringList> rows;
    for (const QList<ReportCell> &row : table.rows) {
        QStringList cells;
        for (const ReportCell &cell : row)
            cells << DocumentBuilder::name_html(cell.display());
        rows << cells;
    }
    if (!table.totals.isEmpty()) {
        QStringList cells;
        // Empty totals stay empty strings, without bold tags around nothing.
        for (const ReportCell &cell : table.totals)
            cells << (cell.display().isEmpty()
                          ? QString()
                          : u"<b>%1</b>"_s.arg(DocumentBuilder::name_html(cell.display())));
        rows << cells;
    }
    QString out = lines_table(headers, rows, numeric);
    // A year's tables carry a column per month: a smaller type keeps them within the page.
    if (table.columns.size() > 8)
        out = u"<div style=\"font-size:7.5pt;\">%1</div>"_s.arg(out);
    return out;
}

} // namespace

DocumentBuilder ReportDocument::build(const Letterhead &letterhead, const Report &report,
                                      const QList<QImage> &charts, const QString &prepared_by)
{
    DocumentBuilder builder(letterhead, DocumentBuilder::a4_landscape());
    QString body;
    for (const ReportTable &table : report.tables) {
        body += section_title(table.title);
        // Pictures pair with the report's charts by index, and charts with tables by title. The
        // second bound covers a picture list shorter than the report's, and null pictures are
        // skipped, which also keeps the division below from meeting a zero width.
        for (qsizetype i = 0; i < report.charts.size() && i < charts.size(); ++i) {
            if (report.charts[i].title != table.title || charts[i].isNull())
                continue;
            const QString name = u"report-chart-%1"_s.arg(i);
            builder.add_image(name, charts[i]);
            // Keeps the picture's proportions: 1800 by 700 pixels gives 900 * 700 / 1800 = 350.
            const int height = qRound(CHART_WIDTH * double(charts[i].height()) / charts[i].width());
            body += u"<p align=\"center\" style=\"margin:0;\"><img src=\"%1\" width=\"%2\" "
                    "height=\"%3\"></p>"_s.arg(name)
                        .arg(CHART_WIDTH)
                        .arg(height);
        }
        body += table_html(table);
    }
    builder.add_sheet({.title = u"BÁO CÁO HOẠT ĐỘNG"_s,
                       .subtitle = report.period_heading(),
                       .body_html = body,
                       .signatures = {{u"Người lập báo cáo"_s, prepared_by, false},
                                      {u"Giám đốc trung tâm"_s, QString(), true}},
                       .stamp = {},
                       .head_html = {},
                       .center_note = false});
    return builder;
}

QString ReportDocument::file_name(const Report &report)
{
    return DocumentBuilder::pdf_name(report.file_stem());
}

} // namespace vantora::documents
