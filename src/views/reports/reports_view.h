#pragma once

#include "services/report_service.h"
#include "views/page.h"

#include <optional>

class QComboBox;
class QLabel;
class QSpinBox;
class QVBoxLayout;

namespace vantora {

class AuthService;

// "Báo cáo": the center's month or year, section by section with its charts, exported as PDF
// or as a workbook.
class ReportsView : public Page
{
    Q_OBJECT

public:
    explicit ReportsView(AuthService &auth, QWidget *parent = nullptr);

    bool reloads_on_visit() const override { return true; }
    void refresh() override;

private:
    ReportRequest _request() const;
    void _show(const Report &report);
    void _export_pdf();
    void _export_xlsx();

    AuthService &auth_;
    ReportService service_;
    std::optional<Report> report_;
    QComboBox *kind_;
    QComboBox *month_;
    QSpinBox *year_;
    QLabel *message_;
    QVBoxLayout *sections_;
};

} // namespace vantora
