#pragma once

#include "services/cash_book_service.h"
#include "utils/result.h"

#include <QDialog>

#include <functional>
#include <optional>
#include <vector>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vantora {

// "Số dư đầu kỳ": the starting balance of the cash book or the bank book and its day, each
// shown as stored. The dialog stays open while the service refuses what was typed.
class OpeningDialog : public QDialog
{
    Q_OBJECT

public:
    using Save = std::function<Result(const QString &method, const QString &amount,
                                      const QDate &as_of, const CashOpening &shown)>;
    OpeningDialog(std::vector<CashOpening> openings, Save save, QWidget *parent = nullptr);

private:
    void _show_book();
    const CashOpening &_shown() const;

    std::vector<CashOpening> openings_;
    QComboBox *book_;
    QLineEdit *amount_;
    QDateEdit *as_of_;
};

// "Kiểm quỹ": the cash counted against the cash book's balance at the end of a day; the
// difference, once checked, may be recorded. Changing the day or the amount asks for a new check.
class DrawerCountDialog : public QDialog
{
    Q_OBJECT

public:
    using Check = std::function<ResultWith<DrawerCount>(const QDate &day, const QString &counted)>;
    using Record = std::function<Result(const DrawerCount &count)>;
    DrawerCountDialog(Check check, Record record, QWidget *parent = nullptr);

    void check();

private:
    void _forget();
    void _record();

    Check check_;
    Record record_;
    QDateEdit *day_;
    QLineEdit *counted_;
    QLabel *result_;
    QPushButton *record_button_;
    std::optional<DrawerCount> count_;
};

} // namespace vantora
