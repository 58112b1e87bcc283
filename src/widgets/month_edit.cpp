#include "widgets/month_edit.h"

using namespace Qt::StringLiterals;

namespace vantora {

MonthEdit::MonthEdit(const QDate &today, QWidget *parent)
    : QDateEdit(parent)
{
    setDisplayFormat(u"MM/yyyy"_s);
    setMaximumDate(QDate(today.year(), today.month(), 1).addMonths(1).addDays(-1));
    setDate(today);
    setMinimumWidth(110);
}

} // namespace vantora
