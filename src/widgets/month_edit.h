#pragma once

#include "utils/period.h"

#include <QDateEdit>

namespace vantora {

// A month chooser ("MM/yyyy"), on and up to the month of `today` (the server's day, which the
// page gives).
class MonthEdit : public QDateEdit
{
    Q_OBJECT

public:
    explicit MonthEdit(const QDate &today, QWidget *parent = nullptr);

    Period period() const { return Period::month_of(date()); }
    QString month_key() const { return period().month_key(); }
};

} // namespace vantora
