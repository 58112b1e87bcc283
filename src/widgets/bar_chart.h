#pragma once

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
    QChart *chart() const;

private:
    QChartView *view_;
};

} // namespace vantora
