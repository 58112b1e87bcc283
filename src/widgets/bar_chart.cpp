#include "widgets/bar_chart.h"

#include "widgets/styles.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace vantora {

BarChart::BarChart(const QString &title, QWidget *parent)
    : QWidget(parent)
{
    auto *chart = new QChart;
    chart->setTitle(title);
    QFont title_font = chart->titleFont();
    title_font.setPointSize(12);
    title_font.setBold(true);
    chart->setTitleFont(title_font);
    chart->setTitleBrush(QColor(TEXT_PRIMARY));
    chart->legend()->hide();
    chart->setBackgroundRoundness(12);
    chart->setAnimationOptions(QChart::NoAnimation);
    view_ = new QChartView(chart, this);
    view_->setRenderHint(QPainter::Antialiasing);
    view_->setMinimumHeight(260);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view_);
}

QChart *BarChart::chart() const
{
    return view_->chart();
}

void BarChart::set_values(const QStringList &labels, const QList<std::int64_t> &values)
{
    QChart *chart = view_->chart();
    chart->removeAllSeries();
    for (QAbstractAxis *axis : chart->axes())
        chart->removeAxis(axis);

    auto *set = new QBarSet(QString());
    set->setColor(QColor(PRIMARY_COLOR));
    set->setBorderColor(QColor(PRIMARY_COLOR));
    set->setLabelColor(QColor(TEXT_PRIMARY));
    std::int64_t highest = 0;
    for (std::int64_t value : values) {
        set->append(static_cast<qreal>(value));
        highest = std::max(highest, value);
    }
    auto *series = new QBarSeries;
    series->append(set);
    series->setLabelsVisible(true);
    series->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);
    chart->addSeries(series);

    auto *categories = new QBarCategoryAxis;
    categories->append(labels);
    categories->setLabelsColor(QColor(TEXT_SECONDARY));
    categories->setGridLineVisible(false);
    chart->addAxis(categories, Qt::AlignBottom);
    series->attachAxis(categories);

    auto *counts = new QValueAxis;
    counts->setLabelFormat(u"%d"_s);
    counts->setLabelsColor(QColor(TEXT_SECONDARY));
    counts->setGridLineColor(QColor(BORDER_COLOR));
    // Whole steps, with room above the highest column for its label.
    const std::int64_t top = std::max<std::int64_t>(4, highest + highest / 5 + 1);
    counts->setRange(0, static_cast<qreal>(top));
    counts->setTickCount(5);
    counts->applyNiceNumbers();
    chart->addAxis(counts, Qt::AlignLeft);
    series->attachAxis(counts);
}

} // namespace vantora
