#pragma once

#include "services/actor.h"
#include "services/report.h"
#include "utils/result.h"
#include "widgets/bar_chart.h"

#include <QImage>
#include <QString>

namespace vantora {

// A report chart's columns as the page and the printed report draw them: income green, expense
// red.
QList<BarChart::Series> report_chart_series(const ReportChart &chart);
// The chart as a picture for print.
QImage report_chart_picture(const ReportChart &chart);

// The report as the center's A4 document, its charts drawn as on the page, written to the path;
// prepared by the actor, on the actor's center's letterhead.
Result write_report_pdf(const Report &report, const Actor &actor, const QString &path);

} // namespace vantora
