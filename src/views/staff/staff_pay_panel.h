#pragma once

#include "services/staff_pay_service.h"
#include "widgets/document_output.h"

#include <QDialog>
#include <QWidget>

#include <functional>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

namespace vantora {

class AuthService;
class ColumnFit;
class MonthEdit;
class MonthTotalRow;

// "Chốt lương" of a person: the base the record gives, hours for hourly contracts, allowance,
// bonus, deduction and a note; open until the service accepts them.
class StaffCloseDialog : public QDialog
{
    Q_OBJECT

public:
    using Save = std::function<Result(const StaffPayInput &)>;
    StaffCloseDialog(const StaffPayRow &row, Save save, QWidget *parent = nullptr);

private:
    QLineEdit *hours_ = nullptr;
    QLineEdit *allowance_;
    QLineEdit *bonus_;
    QLineEdit *deduction_;
    QPlainTextEdit *note_;
};

// The tab "Lương nhân viên": the month's staff pay with "Chốt lương", "Đã trả lương" and the
// Excel sheet. It sits on "Nhân sự" and on "Thu nhập".
class StaffPayPanel : public QWidget
{
    Q_OBJECT

public:
    explicit StaffPayPanel(AuthService &auth, QWidget *parent = nullptr);

    void refresh();
    const StaffPayRow *row_at(int row) const;
    QWidget *actions_at(int row) const;
    void open_close_month(int row);
    void pay(int row);
    void export_xlsx();
    // "In phiếu lương" of the row.
    std::optional<PrintJob> payslip_job(int row) const;

private:
    AuthService &auth_;
    StaffPayService service_;
    MonthTotalRow *month_row_;
    MonthEdit *month_;
    QTableWidget *table_;
    ColumnFit *columns_;
    QPushButton *export_button_;
    StaffPaySheet sheet_;
};

} // namespace vantora
