/*
 * Draws columns with Qt Charts. set_values() and set_series() differ only in what they pass to
 * _draw(), which discards the previous series and axes and builds new ones, so no state carries
 * over between two calls. picture() borrows the live chart, resizing it for the drawing and
 * putting its size back afterwards.
 */
#include "widgets/bar_chart.h"

#include "widgets/styles.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCoreApplication>
#include <QGraphicsScene>
#include <QLocale>
#include <QPainter>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace vantora {

BarChart::BarChart(const QString &title, QWidget *parent)
    : QWidget(parent)
{
    // The view takes ownership of the chart, and this widget owns the view.
    auto *chart = new QChart;
    chart->setTitle(title);
    QFont title_font = chart->titleFont();
    title_font.setPointSize(12);
    title_font.setBold(true);
    chart->setTitleFont(title_font);
    chart->setTitleBrush(QColor(TEXT_PRIMARY));
    chart->legend()->hide();
    chart->setBackgroundRoundness(12);
    // With an animation, a picture taken right after new values could catch the columns half
    // grown.
    chart->setAnimationOptions(QChart::NoAnimation);
    // Amounts of money read as on the rest of the page: "5.000.000", not "5000000".
    chart->setLocale(QLocale(QLocale::Vietnamese, QLocale::Vietnam));
    // The locale has no effect on the numbers without this.
    chart->setLocalizeNumbers(true);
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

QImage BarChart::picture(const QSize &size) const
{
    // The chart itself is laid out at the size (its view may show it at another), then drawn.
    QChart *drawn = chart();
    // Kept for the end: the chart on screen is the one being drawn, so it must get its size back.
    const QSizeF shown = drawn->size();
    drawn->resize(size);
    // The scene polishes new items and the chart lays them out in posted events.
    QCoreApplication::sendPostedEvents(view_->scene());
    QCoreApplication::sendPostedEvents(drawn, QEvent::LayoutRequest);
    // Twice the size in each direction: 600 x 300 gives an image of 1200 x 600 pixels.
    QImage image(size * 2, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        // Only the chart's own rectangle is taken from the scene and scaled up to fill the image.
        // Drawing goes through the painter as shapes and text, so the larger image gains real
        // detail.
        view_->scene()->render(&painter, QRectF(QPointF(), image.size()), drawn->geometry());
    }
    drawn->resize(shown);
    return image;
}

void BarChart::set_values(const QStringList &labels, const QList<std::int64_t> &values)
{
    // A single unnamed series, hence no legend, with the values written above the columns.
    _draw(labels, {{QString(), values, PRIMARY_COLOR}}, true);
}

void BarChart::set_series(const QStringList &labels, const QList<Series> &series)
{
    _draw(labels, series, false);
}

void BarChart::_draw(const QStringList &labels, const QList<Series> &all, bool value_labels)
{
    QChart *chart = view_->chart();
    // Series and axes are held separately by the chart; taking away only the series would leave
    // the old axes beside the new ones.
    chart->removeAllSeries();
    for (QAbstractAxis *axis : chart->axes())
        chart->removeAxis(axis);

    auto *series = new QBarSeries;
    // Starts at 0, as the axis does, so empty data still gives a valid range.
    std::int64_t highest = 0;
    for (const Series &one : all) {
        auto *set = new QBarSet(one.name);
        set->setColor(QColor(one.color));
        set->setBorderColor(QColor(one.color));
        set->setLabelColor(QColor(TEXT_PRIMARY));
        for (std::int64_t value : one.values) {
            set->append(static_cast<qreal>(value));
            highest = std::max(highest, value);
        }
        series->append(set);
    }
    series->setLabelsVisible(value_labels);
    series->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);
    // Must come before attachAxis(), which works only for a series and an axis that are both in
    // the chart already.
    chart->addSeries(series);
    chart->legend()->setVisible(all.size() > 1);
    chart->legend()->setAlignment(Qt::AlignBottom);

    auto *categories = new QBarCategoryAxis;
    categories->append(labels);
    categories->setLabelsColor(QColor(TEXT_SECONDARY));
    categories->setGridLineVisible(false);
    chart->addAxis(categories, Qt::AlignBottom);
    series->attachAxis(categories);

    auto *counts = new QValueAxis;
    counts->setLabelFormat(u"%.0f"_s);
    counts->setLabelsColor(QColor(TEXT_SECONDARY));
    counts->setGridLineColor(QColor(BORDER_COLOR));
    // Whole steps, with room above the highest column for its label.
    const std::int64_t top = std::max<std::int64_t>(4, highest + highest / 5 + 1);
    // A highest value of 100 gives 100 + 20 + 1 = 121. The minimum of 4 serves small or empty
    // data: five ticks make four steps, so 0 to 4 counts in ones, while a shorter range would need
    // fractions that "%.0f" rounds to repeated labels.
    counts->setRange(0, static_cast<qreal>(top));
    counts->setTickCount(5);
    counts->applyNiceNumbers();
    chart->addAxis(counts, Qt::AlignLeft);
    series->attachAxis(counts);
}

} // namespace vantora
