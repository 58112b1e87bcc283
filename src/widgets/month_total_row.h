#pragma once

#include <QDate>
#include <QWidget>

class QHBoxLayout;
class QLabel;

namespace vantora {

class MonthEdit;

// The head of a month's list: "Tháng" with its chooser, the month's total at the right (buttons
// may follow it) and, under the row, the text shown instead of the list when the month has no
// rows or could not be read. Its parts are named `name` + "MonthEdit", "TotalLabel" and
// "EmptyState".
class MonthTotalRow : public QWidget
{
    Q_OBJECT

public:
    MonthTotalRow(const QDate &today, const QString &name, QWidget *parent = nullptr);

    MonthEdit *month() const { return month_; }
    // Buttons after the total.
    QHBoxLayout *row() const { return row_; }

    void show_total(const QString &total);
    void show_empty(const QString &message);

private:
    QHBoxLayout *row_;
    MonthEdit *month_;
    QLabel *total_;
    QLabel *empty_;
};

} // namespace vantora
