/*
 * Prepares a report's charts for drawing and writes the report as a PDF. report_chart_series()
 * also serves the charts on the page, so names and colours agree on screen and in print.
 */
#include "views/reports/report_pdf.h"

#include "documents/report_document.h"
#include "widgets/bar_chart.h"
#include "widgets/styles.h"

using namespace Qt::StringLiterals;

namespace vantora {

namespace {

const QSize PICTURE_SIZE(900, 300);

} // namespace

QList<BarChart::Series> report_chart_series(const ReportChart &chart)
{
    const QString colors[] = {SUCCESS_COLOR, DANGER_COLOR, PRIMARY_COLOR, WARNING_COLOR};
    QList<BarChart::Series> series;
    // A series without a name gets an empty one, and the colours repeat after four: the fifth
    // series (i = 4) is green again.
    for (qsizetype i = 0; i < chart.series.size(); ++i)
        series.append({i < chart.series_names.size() ? chart.series_names[i] : QString(),
                       chart.series[i], colors[i % std::size(colors)]});
    return series;
}

QImage report_chart_picture(const ReportChart &chart)
{
    // A widget that is never shown, used just to paint; like other widgets it belongs on the GUI
    // thread.
    BarChart drawn({});
    drawn.set_series(chart.labels, report_chart_series(chart));
    return drawn.picture(PICTURE_SIZE);
}

Result write_report_pdf(const Report &report, const Actor &actor, const QString &path)
{
    QList<QImage> pictures;
    // Pictures keep the order of report.charts.
    for (const ReportChart &chart : report.charts)
        pictures.append(report_chart_picture(chart));
    return documents::ReportDocument::build(documents::Letterhead::for_center(actor.center_id),
                                            report, pictures, actor.name)
        .write_pdf(path);
}

} // namespace vantora
