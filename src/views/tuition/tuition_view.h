#pragma once

#include "services/tuition_notice_service.h"
#include "services/tuition_service.h"
#include "views/page.h"
#include "widgets/document_output.h"

class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;
class QTabWidget;
class QTableWidget;

namespace vantora {

class AuthService;
class ColumnFit;
class Pager;

// "Học phí": the month's bills with what is paid and left, the month's receipts and the debts;
// making the month's bills, collecting, voiding, and the workbooks.
class TuitionView : public Page
{
    Q_OBJECT

public:
    explicit TuitionView(AuthService &auth, QWidget *parent = nullptr);

    // Rows a page of the bills and receipts tables shows; the month is read whole.
    static constexpr int PAGE_SIZE = 100;

    bool reloads_on_visit() const override { return true; }
    void refresh() override;

    QString month() const;
    void open_collect_dialog();

Q_SIGNALS:
    // A receipt was just collected.
    void receipt_collected(const vantora::ReceiptRecord &receipt);

private:
    void _load_month();
    // Another month or class starts at the first page of each table.
    void _show_first_pages();
    void _load_debts();
    void _tab_changed(int tab);
    void _fill_bills(int page);
    void _fill_receipts(int page);
    void _fill_debts(int page);
    void _fill_class_filter(const std::vector<store::Document> &classes);
    void _make_month();
    void _export();
    void _edit_bill(const BillRow &row);
    void _cancel_bill(const BillRow &row);
    void _void_receipt(const ReceiptRecord &receipt);
    void _open_bank_account();
    // What the print buttons send out, read at the moment they are pressed.
    std::optional<PrintJob> _receipt_job(const QString &receipt_id);
    std::optional<PrintJob> _collected_job(const ReceiptRecord &receipt);
    std::optional<PrintJob> _month_receipts_job();
    std::optional<PrintJob> _notice_job(const ResultWith<TuitionNotices> &notices);

    AuthService &auth_;
    TuitionService service_;
    // The making of a month ("YYYY-MM/class id") whose try got no answer, and what it wrote.
    QString making_key_;
    TuitionService::MonthMaking making_;
    TuitionNoticeService notices_;
    QPushButton *bank_account_button_ = nullptr;
    QDateEdit *month_edit_ = nullptr;
    QComboBox *class_filter_ = nullptr;
    QLabel *totals_ = nullptr;
    bool month_shown_ = false; // the last refresh read the month's lists
    QTabWidget *tabs_ = nullptr;
    QTableWidget *bills_table_ = nullptr;
    QTableWidget *receipts_table_ = nullptr;
    Pager *bills_pager_ = nullptr;
    Pager *receipts_pager_ = nullptr;
    Pager *debts_pager_ = nullptr;
    QTableWidget *debts_table_ = nullptr;
    ColumnFit *bills_columns_ = nullptr;
    ColumnFit *receipts_columns_ = nullptr;
    ColumnFit *debts_columns_ = nullptr;
    QLabel *debts_total_ = nullptr;
    std::vector<BillRow> bill_rows_;
    std::vector<ReceiptRecord> receipt_rows_;
    std::vector<DebtRow> debt_rows_;
};

} // namespace vantora
