/*
 * Sets up a date field that shows only month and year and starts on the current month.
 */
#include "widgets/month_edit.h"

#include "utils/clock.h"

using namespace Qt::StringLiterals;

namespace vantora {

MonthEdit::MonthEdit(QWidget *parent)
    : QDateEdit(parent)
{
    setDisplayFormat(u"MM/yyyy"_s);
    const QDate today = clock::today();
    // The month's last day: from 15 February 2024, 1 February, then 1 March, then 29 February.
    setMaximumDate(QDate(today.year(), today.month(), 1).addMonths(1).addDays(-1));
    setDate(today);
    setMinimumWidth(110);
}

} // namespace vantora
