#pragma once

#include "services/cash_book_service.h"
#include "views/page.h"

class QBoxLayout;
class QComboBox;
class QLabel;
class QDateEdit;
class QPushButton;
class QTableWidget;
class QWidget;

namespace vantora {

class AuthService;
class ColumnFit;
class MonthEdit;
class StatCard;

// "Tài chính": the cash book of a month or a range of days, from the manual entries, the
// receipts and the paid payslips: the cash book, the bank book or both, from the opening
// balance through the running balance of each line to the closing one, with the totals by
// book and by category.
class FinanceView : public Page
{
    Q_OBJECT

public:
    explicit FinanceView(AuthService &auth, QWidget *parent = nullptr);

    bool reloads_on_visit() const override { return true; }
    void refresh() override;

    // The chosen month, or the range when "Khoảng ngày" is chosen.
    Period period() const;
    void set_range(const QDate &first, const QDate &last);
    void add_entry(const QString &kind);
    void set_opening();
    void count_drawer();
    void void_entry(int row);
    void export_xlsx();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void show_books();

    AuthService &auth_;
    CashBookService service_;
    QComboBox *mode_;
    QComboBox *book_choice_;
    MonthEdit *month_;
    QWidget *month_box_;
    QWidget *range_box_;
    QDateEdit *from_;
    QDateEdit *to_;
    StatCard *opening_card_;
    StatCard *income_card_;
    StatCard *expense_card_;
    StatCard *closing_card_;
    QTableWidget *table_;
    QTableWidget *categories_;
    QBoxLayout *tables_;
    ColumnFit *columns_;
    ColumnFit *category_columns_;
    QPushButton *export_button_;
    QPushButton *opening_button_;
    QLabel *books_;
    QLabel *skipped_note_;
    CashBook book_;
};

} // namespace vantora
