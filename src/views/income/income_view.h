#pragma once

#include "services/pay_service.h"
#include "views/page.h"
#include "widgets/document_output.h"

class QPushButton;
class QTabWidget;
class QTableWidget;

namespace vantora {

class AuthService;
class ColumnFit;
class MonthEdit;
class MonthTotalRow;
class StaffPayPanel;

// "Thu nhập": each teacher's pay of the chosen month (lessons by class, rate, amount, bonus,
// deduction, total, state), the rates, "Chốt lương", "Đã trả lương" and the Excel pay sheet;
// beside it the tab "Lương nhân viên", so that the accountant pays the staff too.
class IncomeView : public Page
{
    Q_OBJECT

public:
    explicit IncomeView(AuthService &auth, QWidget *parent = nullptr);

    bool reloads_on_visit() const override { return true; }
    void refresh() override;

    // The record shown on the row (for printing a payslip).
    const PayslipRecord *record_at(int row) const;
    // The row's action buttons.
    QWidget *actions_at(int row) const;

    void open_rates(int row);
    void open_close_month(int row);
    void pay(int row);
    void export_xlsx();
    StaffPayPanel *staff_pay() const { return staff_pay_; }

private:
    // "In phiếu lương" of the row.
    std::optional<PrintJob> payslip_job(int row) const;

    AuthService &auth_;
    PayService service_;
    MonthTotalRow *month_row_;
    MonthEdit *month_;
    QTableWidget *table_;
    ColumnFit *columns_;
    QPushButton *export_button_;
    QTabWidget *tabs_;
    StaffPayPanel *staff_pay_;
    PaySheet sheet_;
};

} // namespace vantora
