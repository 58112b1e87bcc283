#pragma once

#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <cstdint>

class QChart;
class QChartView;

namespace vantora {

// A titled column chart of whole numbers over labelled categories (Qt Charts), in the theme's
// colours, on a white card.
class BarChart : public QWidget
{
    Q_OBJECT

public:
    explicit BarChart(const QString &title, QWidget *parent = nullptr);

    // Replaces the columns; labels and values pair up in order.
    void set_values(const QStringList &labels, const QList<std::int64_t> &values);
    // Columns side by side per label, one colour per series, with a legend of their names; the
    // values are not written on the columns (amounts of money would cover each other).
    struct Series
    {
        QString name;
        QList<std::int64_t> values;
        QString color;
    };
    void set_series(const QStringList &labels, const QList<Series> &series);
    QChart *chart() const;
    // The chart drawn on a white picture of the size (in pixels of 1/96 inch) at twice its
    // resolution, for print.
    QImage picture(const QSize &size) const;

private:
    void _draw(const QStringList &labels, const QList<Series> &series, bool value_labels);

    QChartView *view_;
};

} // namespace vantora
