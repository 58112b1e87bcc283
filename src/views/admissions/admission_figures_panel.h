#pragma once

#include "services/admission_service.h"

#include <QWidget>

class QDateEdit;
class QTableWidget;

namespace vantora {

class AuthService;
class BarChart;
class StatCard;

// "Thống kê": the figures of the leads that came in within a range, with a chart by month and
// one by source.
class AdmissionFiguresPanel : public QWidget
{
    Q_OBJECT

public:
    explicit AdmissionFiguresPanel(AuthService &auth, QWidget *parent = nullptr);

    void refresh();
    void set_range(const QDate &first, const QDate &last);
    const std::optional<AdmissionFigures> &shown() const { return shown_; }

private:
    AuthService &auth_;
    AdmissionService service_;
    std::optional<AdmissionFigures> shown_;
    QDateEdit *first_;
    QDateEdit *last_;
    StatCard *new_card_;
    StatCard *enrolled_card_;
    StatCard *rate_card_;
    StatCard *days_card_;
    QTableWidget *states_;
    QTableWidget *lost_;
    BarChart *by_month_;
    BarChart *by_source_;
};

} // namespace vantora
