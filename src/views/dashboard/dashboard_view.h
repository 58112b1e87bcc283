#pragma once

#include "services/dashboard_service.h"
#include "store/document.h"
#include "views/page.h"

#include <QString>

class QFrame;
class QGridLayout;
class QLabel;

namespace vantora {

class AuthService;
class AdmissionsTodayPanel;
class BarChart;

// The first page after sign-in: a greeting, the statistic cards and, for the system
// administrator, a shortcut to create a center.
class DashboardView : public Page
{
    Q_OBJECT
public:
    explicit DashboardView(AuthService &auth, QWidget *parent = nullptr);

    bool reloads_on_visit() const override { return true; }
    void refresh() override;

    // Money in whole đồng with "." between groups of three digits; "0 đ" for what is not a
    // whole number, a fractional number or a decimal text.
    static QString _fmt_money(const store::Value &amount);

Q_SIGNALS:
    void create_center_requested();

private:
    void _build_quick_actions();
    void _show_cards(const store::Document &overview);
    // Each chart only when it has something to show; the placeholder when none has.
    void _show_charts(const store::Document &overview);

    AuthService &auth_;
    DashboardService dashboard_service_;
    QLabel *greeting_ = nullptr;
    QLabel *skipped_note_ = nullptr;
    QFrame *quick_actions_ = nullptr;
    QGridLayout *card_grid_ = nullptr;
    AdmissionsTodayPanel *admissions_ = nullptr;
    QLabel *chart_placeholder_ = nullptr;
    BarChart *new_students_chart_ = nullptr;
    BarChart *money_chart_ = nullptr;
    BarChart *students_by_class_chart_ = nullptr;
};

} // namespace vantora
