/*
 * Shows a bar chart and reads back the texts in its scene, to check how the value axis writes
 * large amounts.
 */
#include "widgets/bar_chart.h"

#include "support/printers.h"

#include <QChart>
#include <QCoreApplication>
#include <QGraphicsScene>
#include <QGraphicsTextItem>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace vantora {
namespace {

// The texts the chart's scene draws (axis labels, legend), laid out at a page's width.
QStringList drawn_texts(BarChart &chart)
{
    chart.resize(900, 300);
    chart.show();
    // Lets the pending show and resize events run, so that the labels are laid out before the
    // scene is read.
    QCoreApplication::processEvents();
    QStringList texts;
    for (const QGraphicsItem *item : chart.chart()->scene()->items())
        if (const auto *text = dynamic_cast<const QGraphicsTextItem *>(item))
            texts << text->toPlainText();
    return texts;
}

TEST(BarChart, AmountsOnTheValueAxisAreGroupedAsVietnameseNumbers)
{
    BarChart chart({});
    chart.set_series({u"01/2026"_s, u"02/2026"_s},
                     {{u"Thu"_s, {3'500'000, 500'000}, u"#16A34A"_s},
                      {u"Chi"_s, {250'000, 3'750'000}, u"#DC2626"_s}});
    const QStringList texts = drawn_texts(chart);
    // None of the bars is worth 1,000,000, so this text has to come from a label on the axis.
    EXPECT_TRUE(texts.contains(u"1.000.000"_s)) << texts.join(u" | "_s).toStdString();
    EXPECT_FALSE(texts.contains(u"1000000"_s));
}

} // namespace
} // namespace vantora
