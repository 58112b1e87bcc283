#pragma once

#include "utils/period.h"

#include <QDateEdit>

namespace vantora {

// A month chooser ("MM/yyyy"), up to the current month.
class MonthEdit : public QDateEdit
{
    Q_OBJECT

public:
    explicit MonthEdit(QWidget *parent = nullptr);

    Period period() const { return Period::month_of(date()); }
    QString month_key() const { return period().month_key(); }
};

} // namespace vantora
